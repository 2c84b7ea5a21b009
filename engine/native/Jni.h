#pragma once
// The JNI side of the native-call facility, as the rest of the code sees it.
//
// Only engine/native/JniBackend.cpp includes <jni.h>. The game's native entry
// points (functions the JVM calls by their standard names) are written against
// the opaque handles below instead: across an extern "C" boundary a handle is
// passed exactly like the JNI pointer type it stands for, and a Boolean exactly
// like a jboolean, so
//     ENG_JNI_EXPORT void Java_pkg_Cls_method(jni::Env env, jni::Object cls, jni::Object text)
// is the same function to the JVM as the one declared with JNIEnv*, jclass, jstring.
// JniBackend.cpp checks the sizes at compile time.
//
// Loading the library into a JVM runs JNI_OnLoad (in JniBackend.cpp), which
// caches the JavaVM and installs the JNI backend for every later host call.

#include "engine/native/NativeCall.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng::native::jni {

struct EnvTag;
struct ObjectTag;
using Env = EnvTag*;       // a JNIEnv*
using Object = ObjectTag*; // a jobject: also jclass, jstring and the array types
using Boolean = std::uint8_t;
using Int = std::int32_t;
using Long = std::int64_t;

// Entry-point arguments to C++ values. A null string reads as "", a null array
// as empty, a null element of a string array as "". Every local reference made
// while reading is released before returning.
std::string toString(Env env, Object string);
StringArray toStringArray(Env env, Object array);
std::vector<bool> toBooleanArray(Env env, Object array);

// Values handed back to the JVM as a native method's result (local references
// owned by the calling frame). Null when the JVM could not make them.
Object newString(Env env, const std::string& text);
Object newStringArray(Env env, const StringArray& items);

// True once a JVM has loaded the library.
bool loaded();

} // namespace eng::native::jni

// Marks a native entry point: C linkage, exported from the shared library.
#define ENG_JNI_EXPORT extern "C" __attribute__((visibility("default")))
