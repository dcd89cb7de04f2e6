/*
 * Checks that collectArguments leaves out the program path, keeps the rest in order, and puts an
 * empty string in place of an argument that is not valid UTF-8, so that later ones keep their
 * positions.
 */
#include "host_arguments.h"

#include <gtest/gtest.h>

namespace zelmo {

TEST(HostArguments, TheAppGetsEverythingAfterTheProgramPathAsItWasGiven)
{
    const char *none[] = {"/usr/bin/zelmo"};
    EXPECT_EQ(collectArguments(1, none), QStringList());

    const char *two[] = {"/usr/bin/zelmo", "--hidden", "x"};
    EXPECT_EQ(collectArguments(3, two), (QStringList{QStringLiteral("--hidden"), QStringLiteral("x")}));

    const char *letters[] = {"zelmo", "Grüße", "\xff\xfe broken", "ok"};
    EXPECT_EQ(collectArguments(4, letters), (QStringList{QStringLiteral("Grüße"), QString(), QStringLiteral("ok")}));
}

} // namespace zelmo
