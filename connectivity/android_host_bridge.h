#pragma once
// The Android host bridge: the retry's calls into the host's application classes through JNI.
// Built only for Android (or with NN_JNI_HOST_BRIDGE and the JNI headers, to check that it
// compiles); it needs the Java class connectivity/android/.../NativeTask.java in the app.
#if defined(__ANDROID__) || defined(NN_JNI_HOST_BRIDGE)
#include <jni.h>

#include <memory>
#include <string>

#include "connectivity/host_bridge.h"

namespace nn {

/// Java class that runs a native task on the thread that calls its run() (JNI name form).
inline constexpr const char* kNativeTaskClass = "org/nightnursery/host/NativeTask";

/// A bridge on `vm` whose host activity is the static field "currentActivity" (an
/// android.app.Activity) of `playerClass` (JNI name form, e.g. "org/nightnursery/engine/Player").
/// Call it on a thread that Java started (JNI_OnLoad or a Java call), so that the app's classes
/// can be found; null with `error` set when a class, field or method is missing.
std::unique_ptr<HostBridge> makeAndroidHostBridge(JavaVM* vm, const std::string& playerClass, std::string& error);

}  // namespace nn
#endif
