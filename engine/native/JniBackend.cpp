// The JNI backend: host calls as static Java method calls through the JavaVM the
// library was loaded into. The only unit that includes <jni.h>.
#include "engine/native/Jni.h"
#include "engine/native/NativeCall.h"
#include "engine/native/Utf16.h"

#include "engine/base/Log.h"

#include <jni.h>

#include <climits>
#include <type_traits>

// The reinterpret casts below, and entry points declared with the opaque handles, rely on these
// matches.
static_assert(sizeof(eng::native::jni::Env) == sizeof(JNIEnv*));
static_assert(sizeof(eng::native::jni::Object) == sizeof(jobject));
static_assert(sizeof(eng::native::jni::Boolean) == sizeof(jboolean));
// Equal size is not enough for Boolean: a signed byte is widened differently when passed as an
// argument.
static_assert(std::is_unsigned_v<eng::native::jni::Boolean> == std::is_unsigned_v<jboolean>);
static_assert(sizeof(eng::native::jni::Int) == sizeof(jint));
static_assert(sizeof(eng::native::jni::Long) == sizeof(jlong));

namespace eng::native {

namespace {

// Set by JNI_OnLoad and cleared by JNI_OnUnload; null means there is no JVM to call.
JavaVM* gVm = nullptr;
// Global because a local reference is valid only in one thread and until its native call returns.
jclass gStringClass = nullptr; // global reference to java.lang.String

JNIEnv* cast(jni::Env env) {
    return reinterpret_cast<JNIEnv*>(env);
}
jobject cast(jni::Object obj) {
    return reinterpret_cast<jobject>(obj);
}
jni::Object handle(jobject obj) {
    return reinterpret_cast<jni::Object>(obj);
}

// Deletes one local reference when it goes out of scope.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject obj) : env_(env), obj_(obj) {}
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    // Lets a vector hold these. The source is emptied, so the reference is deleted once only.
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), obj_(other.obj_) {
        other.obj_ = nullptr;
    }
    ~LocalRef() {
        if (obj_) {
            env_->DeleteLocalRef(obj_);
        }
    }
    jobject get() const { return obj_; }
    // Gives up ownership: the caller now has to delete the reference or hand it to the JVM.
    jobject release() {
        jobject o = obj_;
        obj_ = nullptr;
        return o;
    }
    explicit operator bool() const { return obj_ != nullptr; }

private:
    JNIEnv* env_;
    jobject obj_;
};

// Logs, describes and clears a pending host exception. True when there was one.
bool clearException(JNIEnv* env, const char* what, const std::string& detail) {
    // Checked after JNI calls that can throw, because most JNI functions must not be called while
    // an exception is pending.
    if (!env->ExceptionCheck()) {
        return false;
    }
    logf("native", "host exception in %s %s", what, detail.c_str());
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// Detaches a thread this backend attached, when the thread ends.
struct AttachedThread {
    bool attached = false;
    ~AttachedThread() {
        // Threads that the JVM knew already are left attached. The VM is checked again because the
        // library may have been unloaded before the thread ended.
        if (attached && gVm) {
            gVm->DetachCurrentThread();
        }
    }
};

// The environment of the calling thread, attaching the thread when needed.
JNIEnv* currentEnv() {
    if (!gVm) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint rc = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) {
        return env;
    }
    if (rc == JNI_EDETACHED) {
        // Its destructor runs at thread end. Once attached, the thread stays so, and later calls
        // return through the JNI_OK case above without attaching again.
        thread_local AttachedThread self;
        if (gVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
            self.attached = true;
            return env;
        }
    }
    // Reached for an unsupported version and also after a failed attach, where the code logged is
    // still GetEnv's JNI_EDETACHED.
    logf("native", "no JNI environment for this thread (GetEnv returned %d)", static_cast<int>(rc));
    return nullptr;
}

jstring makeString(JNIEnv* env, std::string_view utf8) {
    // NewString takes UTF-16 with a length, so zero characters and those outside the basic plane
    // get through, whereas NewStringUTF expects the JVM's modified UTF-8.
    std::u16string text = utf8ToUtf16(utf8);
    // A jsize is a signed 32-bit count, so longer text is cut to the largest length it can hold.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        text.resize(INT_MAX);
    }
    static_assert(sizeof(char16_t) == sizeof(jchar));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()),
                               static_cast<jsize>(text.size()));
    if (clearException(env, "NewString", "")) {
        return nullptr;
    }
    return s;
}

jobjectArray makeStringArray(JNIEnv* env, const StringArray& items) {
    // Null stands for failure here; an empty list still gives a real array of length 0.
    if (!gStringClass || items.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    const auto n = static_cast<jsize>(items.size());
    jobjectArray array = env->NewObjectArray(n, gStringClass, nullptr);
    if (clearException(env, "NewObjectArray", "") || !array) {
        return nullptr;
    }
    // Deletes the half-filled array on the early returns below; release at the end hands it to the
    // caller instead.
    LocalRef guard(env, array);
    for (jsize i = 0; i < n; ++i) {
        // Each element's reference goes at the end of its round, as the array itself keeps the
        // string alive. Otherwise a long list could fill the local reference table.
        LocalRef element(env, makeString(env, items[static_cast<std::size_t>(i)]));
        if (!element) {
            return nullptr;
        }
        env->SetObjectArrayElement(array, i, element.get());
        if (clearException(env, "SetObjectArrayElement", "")) {
            return nullptr;
        }
    }
    return static_cast<jobjectArray>(guard.release());
}

std::string readString(JNIEnv* env, jstring s) {
    if (!s) {
        return {};
    }
    const jsize length = env->GetStringLength(s);
    // The length counts UTF-16 units, so the buffer fits exactly. GetStringRegion copies into it,
    // which leaves nothing to release afterwards.
    std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0), u'\0');
    if (length > 0) {
        env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(text.data()));
    }
    if (clearException(env, "GetStringRegion", "")) {
        return {};
    }
    return utf16ToUtf8(text);
}

// Makes each call in the same order: environment, class, method id, argument conversion, call. A
// step that fails before the call logs and returns an empty optional, so the caller can tell a
// skipped call from one that answered false.
class JniBackend : public Backend {
public:
    std::optional<bool> invoke(const Method& method, const Signature& sig,
                               std::span<const Arg> args) override {
        JNIEnv* env = currentEnv();
        if (!env) {
            logf("native", "%s.%s%s skipped: no JVM thread", method.classPath.c_str(),
                 method.name.c_str(), method.signature.c_str());
            return std::nullopt;
        }
        const std::string where = method.classPath + "." + method.name + method.signature;
        LocalRef cls(env, env->FindClass(method.classPath.c_str()));
        // A failed lookup leaves a Java exception pending, which has to be cleared before the next
        // JNI call. The same holds for the method lookup below.
        if (clearException(env, "FindClass", where) || !cls) {
            logf("native", "host class %s not found; %s skipped", method.classPath.c_str(),
                 where.c_str());
            return std::nullopt;
        }
        jmethodID id = env->GetStaticMethodID(static_cast<jclass>(cls.get()), method.name.c_str(),
                                              method.signature.c_str());
        if (clearException(env, "GetStaticMethodID", where) || !id) {
            logf("native", "host method %s not found; call skipped", where.c_str());
            return std::nullopt;
        }

        // One slot more than needed, so the array is never empty.
        std::vector<jvalue> values(args.size() + 1);
        // Owns the strings and arrays made for the arguments. It lives outside the loop because
        // values holds only the raw references, which must stay valid until the call returns.
        std::vector<LocalRef> refs;
        refs.reserve(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            jvalue& v = values[i];
            // Relies on sig.params having an entry for each argument, and on each Arg holding the
            // alternative its type names; std::get throws on a mismatch.
            switch (sig.params[i]) {
            case Type::Boolean:
                v.z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE;
                break;
            case Type::Int:
                v.i = std::get<std::int32_t>(args[i]);
                break;
            case Type::Long:
                v.j = std::get<std::int64_t>(args[i]);
                break;
            case Type::String:
                refs.emplace_back(env, makeString(env, std::get<std::string>(args[i])));
                if (!refs.back()) {
                    logf("native", "%s: could not make a host string; call skipped", where.c_str());
                    return std::nullopt;
                }
                v.l = refs.back().get();
                break;
            case Type::StringArray:
                refs.emplace_back(env, makeStringArray(env, std::get<StringArray>(args[i])));
                if (!refs.back()) {
                    logf("native", "%s: could not make a host array; call skipped", where.c_str());
                    return std::nullopt;
                }
                v.l = refs.back().get();
                break;
            case Type::Void:
                break;
            }
        }

        auto klass = static_cast<jclass>(cls.get());
        bool result = false;
        // The JNI function must fit the declared return type; every signature that is not Boolean
        // is called as void.
        if (sig.result == Type::Boolean) {
            result = env->CallStaticBooleanMethodA(klass, id, values.data()) != JNI_FALSE;
        } else {
            env->CallStaticVoidMethodA(klass, id, values.data());
        }
        // The call did reach the host, so an exception counts as the answer false, not as a
        // skipped call. The value returned alongside an exception means nothing and is dropped.
        if (clearException(env, "call of", where)) {
            return false;
        }
        return result;
    }
};

} // namespace

namespace jni {

std::string toString(Env env, Object string) {
    return readString(cast(env), static_cast<jstring>(cast(string)));
}

StringArray toStringArray(Env handleEnv, Object handleArray) {
    JNIEnv* env = cast(handleEnv);
    auto array = static_cast<jobjectArray>(cast(handleArray));
    StringArray out;
    if (!array) {
        return out;
    }
    const jsize n = env->GetArrayLength(array);
    out.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (jsize i = 0; i < n; ++i) {
        LocalRef element(env, env->GetObjectArrayElement(array, i));
        // Stops at the first failure and returns the elements read up to there.
        if (clearException(env, "GetObjectArrayElement", "")) {
            break;
        }
        // A null element still adds an empty string, so later items keep their index.
        out.push_back(readString(env, static_cast<jstring>(element.get())));
    }
    return out;
}

std::vector<bool> toBooleanArray(Env handleEnv, Object handleArray) {
    JNIEnv* env = cast(handleEnv);
    auto array = static_cast<jbooleanArray>(cast(handleArray));
    std::vector<bool> out;
    if (!array) {
        return out;
    }
    const jsize n = env->GetArrayLength(array);
    if (n <= 0) {
        return out;
    }
    // A vector of bool is packed and has no array to copy into, so the values pass through plain
    // jbooleans.
    std::vector<jboolean> raw(static_cast<std::size_t>(n));
    env->GetBooleanArrayRegion(array, 0, n, raw.data());
    if (clearException(env, "GetBooleanArrayRegion", "")) {
        return out;
    }
    out.reserve(raw.size());
    for (jboolean b : raw) {
        out.push_back(b != JNI_FALSE);
    }
    return out;
}

Object newString(Env env, const std::string& text) {
    // Not wrapped in a LocalRef: deleting the reference here would leave the caller with an
    // invalid handle.
    return handle(makeString(cast(env), text));
}

Object newStringArray(Env env, const StringArray& items) {
    return handle(makeStringArray(cast(env), items));
}

bool loaded() {
    return gVm != nullptr;
}

} // namespace jni

} // namespace eng::native

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    using namespace eng::native;
    JNIEnv* env = nullptr;
    // The thread that loads the library is already attached, so GetEnv is enough. Returning
    // JNI_ERR makes the JVM refuse the library.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    jclass local = env->FindClass("java/lang/String");
    if (clearException(env, "FindClass", "java/lang/String") || !local) {
        return JNI_ERR;
    }
    // The global reference is made before the local one is deleted, so the class stays referenced
    // throughout.
    gStringClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    // Set before the backend is installed, since currentEnv finds no environment while this is
    // null.
    gVm = vm;
    setBackend(std::make_shared<JniBackend>());
    eng::logf("native", "loaded into a JVM; host calls go through JNI");
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* vm, void* /*reserved*/) {
    using namespace eng::native;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && gStringClass) {
        // Needs a valid environment, so it comes before the globals are reset.
        env->DeleteGlobalRef(gStringClass);
    }
    gStringClass = nullptr;
    // The backend is removed before gVm is cleared, the reverse of the order in JNI_OnLoad.
    setBackend(nullptr);
    gVm = nullptr;
}
