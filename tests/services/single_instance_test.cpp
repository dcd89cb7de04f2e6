/*
 * Both tests start instances on temporary data folders and check that a folder admits one claim at
 * a time. The folder path alone decides which instances compete.
 */
#include "services/single_instance.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

TEST(SingleInstance, ALaterStartGivesUpAndBringsTheFirstToTheFront)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.claim());
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("instance.lock"))).permissions() & others, 0)
        << "the lock file is the user's alone";
    // The spy has to listen before the second claim, since that claim sets off the signal and a
    // spy cannot see earlier ones.
    QSignalSpy raised(&first, &SingleInstance::activationRequested);

    SingleInstance second(dir.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(raised.wait(3000));
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, AnotherDataFolderIsAnotherInstance)
{
    QTemporaryDir a, b;
    SingleInstance first(a.path());
    SingleInstance other(b.path());
    EXPECT_TRUE(first.claim());
    EXPECT_TRUE(other.claim());
}

} // namespace zelmo
