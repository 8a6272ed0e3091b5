/*
 * Opens the Wi-Fi settings of an Android host from native code through JNI. The factory looks up
 * classes and methods once, on a thread already attached to Java, and registers a native function
 * as the body of a Java task class. A later call from the game thread wraps a heap-allocated task
 * in such a Java object and posts it to the interface thread, where the native function starts the
 * settings screen and frees the task. The pointer travels as a jlong, and its ownership goes with
 * it.
 */
#include "connectivity/android_host_bridge.h"

#if defined(__ANDROID__) || defined(NN_JNI_HOST_BRIDGE)

#include "engine/core/log.h"

namespace nn {

namespace {

// Classes found once, on a Java thread (a native thread sees only the system's classes).
struct JavaClasses {
  // The three classes are global references, so they can be used from other threads and after the
  // factory has returned.
  jclass player = nullptr;
  jclass task = nullptr;
  jclass intent = nullptr;
  jfieldID currentActivity = nullptr;
  jmethodID getApplicationContext = nullptr;
  jmethodID getSystemService = nullptr;
  jmethodID runOnUiThread = nullptr;
  jmethodID startActivity = nullptr;
  jmethodID taskInit = nullptr;
  jmethodID intentInit = nullptr;
};

// What the posted task needs on the interface thread; it owns its global references.
struct WifiSettingsTask {
  jobject activity;
  // Copied from the bridge's JavaClasses and not released with the task; activity is the reference
  // the task deletes.
  jclass intent;
  jmethodID intentInit;
  jmethodID startActivity;
};

// The NDK's header takes JNIEnv** where the desktop JDK's takes void**.
#if defined(__ANDROID__)
JNIEnv** attachTarget(JNIEnv** env) { return env; }
#else
void** attachTarget(JNIEnv** env) { return reinterpret_cast<void**>(env); }
#endif

// The results are not checked; a pending Java exception must still be cleared before the next call.
bool cleared(JNIEnv* env) {
  // Call it directly after a JNI call that can throw, because most JNI functions must not be
  // called while an exception is pending.
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// The interface thread runs this once per posted task: build the intent and start the settings.
void JNICALL runNativeTask(JNIEnv* env, jclass, jlong handle) {
  auto* task = reinterpret_cast<WifiSettingsTask*>(handle);
  jstring action = env->NewStringUTF(kWifiSettingsAction);
  jobject intent = env->NewObject(task->intent, task->intentInit, action);
  // cleared() stands first so that a pending exception is removed even when intent is null.
  if (!cleared(env) && intent) {
    env->CallVoidMethod(task->activity, task->startActivity, intent);
    // An exception from startActivity ends here and does not travel on into the Java code that ran
    // the task.
    cleared(env);
  }
  if (intent) env->DeleteLocalRef(intent);
  env->DeleteLocalRef(action);
  env->DeleteGlobalRef(task->activity);
  // The handle is dead from here on, so Java may run each task object only once.
  delete task;
}

class AndroidHostBridge : public HostBridge {
 public:
  AndroidHostBridge(JavaVM* vm, JavaClasses classes) : vm_(vm), c_(classes) {}

  void openWifiSettings(Log& log) override {
    JNIEnv* env = nullptr;
    // GetEnv succeeds on a thread that is already attached; only otherwise is the thread attached
    // now.
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK &&
        vm_->AttachCurrentThread(attachTarget(&env), nullptr) != JNI_OK) {
      log.warning("Wi-Fi settings: the game thread could not attach to Java");
      return;
    }
    // Read anew for each request, so the settings open from the activity that is current at that
    // moment.
    jobject activity = env->GetStaticObjectField(c_.player, c_.currentActivity);
    if (cleared(env) || !activity) {
      log.warning("Wi-Fi settings: no current activity");
      return;
    }
    jobject context = env->CallObjectMethod(activity, c_.getApplicationContext);
    if (!cleared(env) && context) {
      // Asked for as the host has always done; the service itself is not used.
      jstring wifi = env->NewStringUTF("wifi");
      jobject service = env->CallObjectMethod(context, c_.getSystemService, wifi);
      cleared(env);
      if (service) env->DeleteLocalRef(service);
      env->DeleteLocalRef(wifi);
      env->DeleteLocalRef(context);
    }
    // A local reference is valid only on this thread, so the task gets a global one for the
    // interface thread.
    auto* task = new WifiSettingsTask{env->NewGlobalRef(activity), c_.intent, c_.intentInit, c_.startActivity};
    // The constructor takes a Java long, and the variable arguments are not converted, so the
    // pointer must be passed as a jlong.
    jobject runnable = env->NewObject(c_.task, c_.taskInit, reinterpret_cast<jlong>(task));
    // Without a Java object nothing will ever run the task, so it is freed here.
    if (cleared(env) || !runnable) {
      env->DeleteGlobalRef(task->activity);
      delete task;
      log.warning("Wi-Fi settings: the task could not be created");
    } else {
      // The interface thread may run and delete the task before this call returns, so task must
      // not be touched afterwards.
      env->CallVoidMethod(activity, c_.runOnUiThread, runnable);
      cleared(env);
      env->DeleteLocalRef(runnable);
    }
    env->DeleteLocalRef(activity);
  }

 private:
  JavaVM* vm_;
  JavaClasses c_;
};

// Takes the name with slashes, as in "android/content/Intent", and returns a global reference that
// the caller owns, or null with error set.
jclass globalClass(JNIEnv* env, const char* name, std::string& error) {
  jclass local = env->FindClass(name);
  if (cleared(env) || !local) {
    error = std::string("Java class ") + name + " not found";
    return nullptr;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

}  // namespace

// Must run on a thread already attached to Java, since it does not attach one itself. The caller
// passes an empty error: after the method lookups, any text in it counts as a failure.
std::unique_ptr<HostBridge> makeAndroidHostBridge(JavaVM* vm, const std::string& playerClass, std::string& error) {
  JNIEnv* env = nullptr;
  if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
    error = "the calling thread is not attached to Java";
    return nullptr;
  }
  JavaClasses c;
  jclass activity = nullptr;
  auto method = [&](jclass cls, const char* name, const char* sig) {
    jmethodID id = cls ? env->GetMethodID(cls, name, sig) : nullptr;
    if (cleared(env) || !id) {
      // Keeps the first failure while the later lookups still run; the one check after them covers
      // the whole group.
      if (error.empty()) error = std::string("Java method ") + name + sig + " not found";
      return static_cast<jmethodID>(nullptr);
    }
    return id;
  };
  // Stops at the first class that is missing, so error names that one.
  if (!(c.player = globalClass(env, playerClass.c_str(), error)) ||
      !(c.task = globalClass(env, kNativeTaskClass, error)) ||
      !(c.intent = globalClass(env, "android/content/Intent", error)) ||
      !(activity = globalClass(env, "android/app/Activity", error)))
    return nullptr;
  c.currentActivity = env->GetStaticFieldID(c.player, "currentActivity", "Landroid/app/Activity;");
  if (cleared(env) || !c.currentActivity) {
    error = "static field currentActivity of " + playerClass + " not found";
    return nullptr;
  }
  c.getApplicationContext = method(activity, "getApplicationContext", "()Landroid/content/Context;");
  c.getSystemService = method(activity, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
  c.runOnUiThread = method(activity, "runOnUiThread", "(Ljava/lang/Runnable;)V");
  c.startActivity = method(activity, "startActivity", "(Landroid/content/Intent;)V");
  c.taskInit = method(c.task, "<init>", "(J)V");
  c.intentInit = method(c.intent, "<init>", "(Ljava/lang/String;)V");
  // Activity's class was needed only to look up its methods; the bridge calls them through their
  // IDs.
  env->DeleteGlobalRef(activity);
  if (!error.empty()) return nullptr;
  // Name and signature must match the Java declaration. runNativeTask receives a jclass as its
  // second parameter, so run has to be a static method taking one long.
  JNINativeMethod run{const_cast<char*>("run"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&runNativeTask)};
  // Registered before the bridge exists, so no task can be posted while run has no body.
  if (env->RegisterNatives(c.task, &run, 1) != JNI_OK || cleared(env)) {
    error = std::string("could not register the native run of ") + kNativeTaskClass;
    return nullptr;
  }
  return std::make_unique<AndroidHostBridge>(vm, c);
}

}  // namespace nn

#endif
