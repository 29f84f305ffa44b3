// Libraries opened on first use: a missing library or function is refused with a reason that names it, and a
// function is only ever taken from the library asked, never found elsewhere in the program.

#include "platform/SharedLibrary.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace Platform {
namespace {

TEST(SharedLibrary, AMissingLibraryIsRefusedWithTheLoadersReason) {
    SharedLibrary library("libvorn-not-installed.so.7");
    EXPECT_FALSE(library.Open());
    EXPECT_FALSE(library.IsOpen());
    const std::string failure = library.Failure();
    EXPECT_EQ(failure.rfind("libvorn-not-installed.so.7 cannot be opened (", 0), 0u) << failure;
    EXPECT_NE(failure.find("No such file"), std::string::npos) << failure;
    // Its functions are then refused too, and the first reason (the open) is the one kept.
    size_t (*function)(const char*) = &std::strlen;
    EXPECT_FALSE(library.Take("strlen", function));
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(library.Failure(), failure);
}

TEST(SharedLibrary, AnUnopenedLibraryFindsNothingEvenWhatTheProgramHas) {
    // strlen is in the program's libc: a lookup without a handle would answer with it.
    SharedLibrary library("libc.so.6");
    EXPECT_EQ(library.Find("strlen"), nullptr);
    EXPECT_STREQ(library.Failure(), "libc.so.6 has no function strlen (it is not open)");
}

TEST(SharedLibrary, TakesItsFunctionsAndNamesTheFirstMissingOne) {
    SharedLibrary library("libm.so.6");
    ASSERT_TRUE(library.Open()) << library.Failure();
    EXPECT_TRUE(library.Open()); // again: already open
    EXPECT_STREQ(library.Failure(), "");
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(library.Take("cos", cosine));
    EXPECT_EQ(cosine(0.0), 1.0);

    double (*missing)(double) = cosine;
    EXPECT_FALSE(library.Take("vorn_no_such_function", missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(library.Take("vorn_another_missing_one", missing));
    EXPECT_TRUE(library.Take("sin", cosine)); // a later success does not clear the reason
    EXPECT_STREQ(library.Failure(), "libm.so.6 has no function vorn_no_such_function");
}

TEST(SharedLibrary, AReasonLongerThanItsRoomIsCutNotOverrun) {
    const std::string soname = "libvorn-" + std::string(2000, 'x') + ".so.1";
    SharedLibrary library(soname.c_str());
    EXPECT_FALSE(library.Open());
    const std::string failure = library.Failure();
    EXPECT_GT(failure.size(), 100u);
    EXPECT_LT(failure.size(), 1000u);
    EXPECT_EQ(failure.rfind("libvorn-xxxx", 0), 0u);
}

} // namespace
} // namespace Platform
