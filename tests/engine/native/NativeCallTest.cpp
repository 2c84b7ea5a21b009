/*
 * Checks how a call, given as class name, method name and signature text, is parsed, matched and
 * handed to a registered handler. The free functions callStaticVoid and callStaticBool first check
 * the arguments against the signature, then ask the current backend, and an observer is told
 * whether a method was reached. The current backend is global state, so the fixture resets the
 * engine before it installs a fresh in-process backend. Several tests read the captured log to
 * learn why a call was skipped.
 */
#include "engine/native/NativeCall.h"
#include "engine/native/InProcessBackend.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

namespace {

using namespace eng::native;

// For rows with valid set to false, params and result are fillers: the loop compares them only
// after a successful parse.
struct ParseCase {
    const char* text;
    bool valid;
    std::vector<Type> params;
    Type result;
};

TEST(NativeSignature, ParsesTheTypesTheHostContractUses) {
    const ParseCase cases[] = {
        {"()V", true, {}, Type::Void},
        {"()Z", true, {}, Type::Boolean},
        {"(Z)V", true, {Type::Boolean}, Type::Void},
        {"(Ljava/lang/String;)V", true, {Type::String}, Type::Void},
        {"(Ljava/lang/String;Z)V", true, {Type::String, Type::Boolean}, Type::Void},
        {"([Ljava/lang/String;Z)V", true, {Type::StringArray, Type::Boolean}, Type::Void},
        {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
         true,
         {Type::String, Type::String, Type::String, Type::String, Type::Long},
         Type::Void},
        {"(IJ)Z", true, {Type::Int, Type::Long}, Type::Boolean},
        {"", false, {}, Type::Void},
        {"V", false, {}, Type::Void},
        {"(", false, {}, Type::Void},
        {"()", false, {}, Type::Void},
        {"(V)V", false, {}, Type::Void},
        {"()I", false, {}, Type::Void}, // int results are not carried
        {"(Ljava/lang/Object;)V", false, {}, Type::Void},
        {"([I)V", false, {}, Type::Void},
        {"(Ljava/lang/String)V", false, {}, Type::Void}, // missing ';'
        {"()VV", false, {}, Type::Void},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto sig = parseSignature(c.text);
        ASSERT_EQ(sig.has_value(), c.valid);
        if (sig) {
            EXPECT_EQ(sig->params, c.params);
            EXPECT_EQ(sig->result, c.result);
        }
    }
}

class NativeCallTest : public ::testing::Test {
protected:
    // The reset has to come before setBackend, because resetting the engine also removes the
    // current backend.
    void SetUp() override {
        eng::lifecycle::resetAll();
        eng::logcapture::clear();
        eng::logcapture::setEcho(false);
        backend = std::make_shared<InProcessBackend>();
        setBackend(backend);
    }
    void TearDown() override {
        eng::logcapture::setEcho(true);
        eng::lifecycle::resetAll();
    }
    // This second reference keeps the backend usable for a test after the engine has let go of it.
    // Inside a test the member also hides the function eng::native::backend, which must then be
    // called by its full name.
    std::shared_ptr<InProcessBackend> backend;
};

TEST_F(NativeCallTest, ArgumentsReachTheRegisteredMethodInOrder) {
    std::vector<Arg> seen;
    backend->add("com/x/Host", "track",
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
                 [&](std::span<const Arg> args) {
                     // The span only views the arguments of the running call, so they are copied
                     // to be checked after it returns.
                     seen.assign(args.begin(), args.end());
                     return true;
                 });
    EXPECT_TRUE(callStaticVoid(
        "com/x/Host", "track",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", "", "",
        "Action_Ux", std::string("ActionName_Menu_Play"), -1));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(std::get<std::string>(seen[0]), "");
    EXPECT_EQ(std::get<std::string>(seen[2]), "Action_Ux");
    EXPECT_EQ(std::get<std::string>(seen[3]), "ActionName_Menu_Play");
    // A 32-bit -1 for a 64-bit parameter arrives sign-extended.
    ASSERT_TRUE(std::holds_alternative<std::int64_t>(seen[4]));
    EXPECT_EQ(std::get<std::int64_t>(seen[4]), std::int64_t{-1});
}

TEST_F(NativeCallTest, BooleanMethodAnswersAndMissingMethodsAnswerFalse) {
    backend->add("com/x/Ads", "IsReady", "()Z", [](std::span<const Arg>) { return true; });
    EXPECT_TRUE(callStaticBool("com/x/Ads", "IsReady", "()Z"));
    // Same name with another signature, another class, another name: not found.
    EXPECT_FALSE(callStaticBool("com/x/Ads", "IsReady", "(Z)Z", true));
    EXPECT_FALSE(callStaticBool("com/x/Other", "IsReady", "()Z"));
    EXPECT_FALSE(callStaticBool("com/x/Ads", "IsLoaded", "()Z"));
    EXPECT_TRUE(eng::logcapture::contains("com/x/Ads.IsLoaded()Z not found"));
    // A void method's handler result does not leak into a value.
    backend->add("com/x/Ads", "Show", "()V", [](std::span<const Arg>) { return true; });
    EXPECT_FALSE(callStaticBool("com/x/Ads", "Show", "()V"));
}

TEST_F(NativeCallTest, MismatchedArgumentsAreLoggedAndSkipped) {
    int calls = 0;
    backend->add("com/x/Host", "buy", "(Ljava/lang/String;Z)V", [&](std::span<const Arg>) {
        ++calls;
        return false;
    });
    // Three ways to fail the check: one argument for two parameters, a boolean where a String is
    // expected, and a signature that ends before its result type. The handler's counter stays at 0
    // for all three.
    EXPECT_FALSE(callStaticVoid("com/x/Host", "buy", "(Ljava/lang/String;Z)V", "id"));
    EXPECT_FALSE(callStaticVoid("com/x/Host", "buy", "(Ljava/lang/String;Z)V", true, "id"));
    EXPECT_FALSE(callStaticVoid("com/x/Host", "buy", "(Ljava/lang/String;Z", "id", true));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(eng::logcapture::contains("1 arguments given, 2 expected"));
    EXPECT_TRUE(eng::logcapture::contains("argument 0 is not a String"));
    EXPECT_TRUE(eng::logcapture::contains("unusable signature"));
    // The handler returns false, but callStaticVoid answers true: for a void method the answer
    // says that the method was reached, not what the handler returned.
    EXPECT_TRUE(callStaticVoid("com/x/Host", "buy", "(Ljava/lang/String;Z)V", "id", true));
    EXPECT_EQ(calls, 1);
}

TEST_F(NativeCallTest, WithoutBackendCallsAreSkipped) {
    setBackend(nullptr);
    EXPECT_FALSE(callStaticVoid("com/x/Host", "go", "()V"));
    EXPECT_FALSE(callStaticBool("com/x/Host", "ok", "()Z"));
    EXPECT_TRUE(eng::logcapture::contains("no host attached"));
}

TEST_F(NativeCallTest, ObserverSeesEveryCheckedCall) {
    struct Seen {
        std::string name;
        nlohmann::json args;
        bool reached;
    };
    std::vector<Seen> seen;
    // The observer writes to the local list by reference, so it must not run after this test
    // returns. It copies the name and the arguments, since the span is only a view.
    setCallObserver([&](const Method& m, std::span<const Arg> args, bool reached) {
        nlohmann::json a = nlohmann::json::array();
        for (const Arg& arg : args) {
            a.push_back(toJson(arg));
        }
        seen.push_back({m.name, a, reached});
    });
    backend->add("com/x/Store", "query", "([Ljava/lang/String;Z)V",
                 [](std::span<const Arg>) { return false; });
    callStaticVoid("com/x/Store", "query", "([Ljava/lang/String;Z)V", StringArray{"a", "b"}, true);
    // No such method is registered, so the observer still gets the call, with reached false. The
    // int 7 is accepted for the 64-bit parameter and shows up as 7 in the JSON.
    callStaticVoid("com/x/Store", "gone", "(J)V", 7);
    callStaticVoid("com/x/Store", "query", "()V", 1); // rejected before any backend: not seen
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "query");
    EXPECT_EQ(seen[0].args, nlohmann::json::parse(R"([["a","b"],true])"));
    EXPECT_TRUE(seen[0].reached);
    EXPECT_EQ(seen[1].args, nlohmann::json::parse("[7]"));
    EXPECT_FALSE(seen[1].reached);
}

TEST_F(NativeCallTest, HandlerMayReplaceMethodsWhileItRuns) {
    int first = 0;
    // The handler replaces its own registry entry while it is running, so the call must keep the
    // running function alive until it returns. The first call counts, the second finds the
    // replacement, and first stays at 1.
    backend->add("com/x/H", "m", "()V", [&](std::span<const Arg>) {
        ++first;
        backend->add("com/x/H", "m", "()V", [](std::span<const Arg>) { return false; });
        return false;
    });
    EXPECT_TRUE(callStaticVoid("com/x/H", "m", "()V"));
    EXPECT_TRUE(callStaticVoid("com/x/H", "m", "()V"));
    EXPECT_EQ(first, 1);
}

TEST_F(NativeCallTest, ResetRemovesTheBackend) {
    backend->add("com/x/H", "m", "()V", [](std::span<const Arg>) { return false; });
    eng::lifecycle::resetAll();
    EXPECT_EQ(eng::native::backend(), nullptr);
    EXPECT_FALSE(callStaticVoid("com/x/H", "m", "()V"));
}

} // namespace
