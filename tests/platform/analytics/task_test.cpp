#include "platform/analytics/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/core/main_thread_queue.h"

namespace nn {
namespace {

using namespace std::chrono_literals;

void runQueued(MainThreadQueue& queue) {
  for (auto& work : queue.take()) work();
}

TEST(TaskTest, EndsOnceInEachOfItsThreeWays) {
  TaskSource<int> completed;
  EXPECT_FALSE(completed.task().isDone());
  EXPECT_THROW(completed.task().result(), std::logic_error);
  EXPECT_TRUE(completed.complete(7));
  EXPECT_FALSE(completed.fault("late"));
  EXPECT_FALSE(completed.cancel());
  EXPECT_TRUE(completed.task().isCompleted());
  EXPECT_EQ(completed.task().result(), 7);

  TaskSource<int> faulted;
  faulted.fault("the server said no");
  EXPECT_TRUE(faulted.task().isFaulted());
  EXPECT_FALSE(faulted.task().isCompleted());
  EXPECT_EQ(faulted.task().error(), "the server said no");
  EXPECT_THROW(faulted.task().result(), std::logic_error);

  TaskSource<void> cancelled;
  cancelled.cancel();
  EXPECT_TRUE(cancelled.task().isCancelled());
  EXPECT_FALSE(cancelled.complete());
  EXPECT_EQ(cancelled.task().status(), TaskStatus::cancelled);
}

TEST(TaskTest, ASourceDroppedWithoutAnEndCancelsItsTaskAndRunsItsContinuation) {
  std::optional<Task<int>> task;
  bool ran = false;
  {
    TaskSource<int> source;
    task = source.task();
    task->continueWith([&](const Task<int>& t) { ran = t.isCancelled(); });
  }
  EXPECT_TRUE(task->isCancelled());
  EXPECT_TRUE(ran);
}

TEST(TaskTest, AContinuationRunsOnTheThreadThatEndsTheTask) {
  TaskSource<int> source;
  std::thread::id ranOn;
  Task<std::string> next = source.task().continueWith([&](const Task<int>& t) {
    ranOn = std::this_thread::get_id();
    return std::to_string(t.result() * 2);
  });
  std::thread::id completer;
  std::thread worker([&] {
    completer = std::this_thread::get_id();
    source.complete(21);
  });
  worker.join();
  ASSERT_TRUE(next.isCompleted());
  EXPECT_EQ(next.result(), "42");
  EXPECT_EQ(ranOn, completer);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(TaskTest, AMainThreadContinuationWaitsForTheNextFrameAndRunsThere) {
  MainThreadQueue queue;
  TaskSource<int> source;
  std::atomic<bool> ran{false};
  std::thread::id ranOn;
  Task<void> next = source.task().continueWithOnMainThread(queue, [&](const Task<int>& t) {
    ranOn = std::this_thread::get_id();
    ran = t.result() == 5;
  });
  std::thread worker([&] { source.complete(5); });
  worker.join();
  EXPECT_FALSE(ran) << "must not run on the completing thread";
  EXPECT_FALSE(next.isDone());
  runQueued(queue);  // the frame's posted-work phase
  EXPECT_TRUE(ran);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(next.isCompleted());
}

TEST(TaskTest, AContinuationAddedAfterTheEndRunsAtOnce) {
  TaskSource<int> source;
  source.fault("gone");
  std::string seen;
  Task<void> next = source.task().continueWith([&](const Task<int>& t) { seen = t.error(); });
  EXPECT_EQ(seen, "gone");
  EXPECT_TRUE(next.isCompleted());
}

TEST(TaskTest, AContinuationThatThrowsFaultsItsOwnTask) {
  TaskSource<void> source;
  Task<int> next = source.task().continueWith([](const Task<void>&) -> int { throw std::runtime_error("boom"); });
  source.complete();
  EXPECT_TRUE(next.isFaulted());
  EXPECT_EQ(next.error(), "boom");
}

TEST(TaskTest, AMainThreadContinuationNeverRunIsCancelledWhenItsQueueGoes) {
  std::optional<Task<void>> next;
  {
    MainThreadQueue queue;
    TaskSource<void> source;
    next = source.task().continueWithOnMainThread(queue, [](const Task<void>&) {});
    source.complete();
    // The queue goes without a frame: the posted work is dropped with it.
  }
  EXPECT_TRUE(next->isCancelled());
}

TEST(TaskTest, WaitForSeesAnEndFromAnotherThread) {
  TaskSource<int> source;
  EXPECT_FALSE(source.task().waitFor(1ms));
  std::thread worker([&] { source.complete(1); });
  EXPECT_TRUE(source.task().waitFor(5s));
  worker.join();
}

}  // namespace
}  // namespace nn
