#include <gtest/gtest.h>
#include "text/johab.h"
TEST(JohabTexts, Compiles) { EXPECT_STREQ(TXT_MENU_EXIT.c_str(), "\x90\x61\x88\x61\x8B\xA1"); }
