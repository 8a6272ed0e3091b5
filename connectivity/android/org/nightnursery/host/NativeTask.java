package org.nightnursery.host;

/** Runs a task of the game's native code on the thread that calls run(), once. */
final class NativeTask implements Runnable {
  private final long handle;

  NativeTask(long handle) {
    this.handle = handle;
  }

  @Override
  public void run() {
    run(handle);
  }

  private static native void run(long handle);
}
