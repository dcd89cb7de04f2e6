/*
 * Checks where the app keeps its data and who may enter the folders it makes. The naming rules are
 * compared as plain text, and the data folder is expected below XDG_DATA_HOME. ensurePrivateDir()
 * works on real folders in a temporary place, whose modes are then read back with stat().
 */
#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zelmo {

TEST(AppPaths, TheDataFolderIsNamedAfterCompanyAndProduct)
{
    // Each reserved character becomes an underscore. Blanks at the end go first, then the dot, and
    // this is not repeated: "Tool . ." loses its last dot but keeps the blank before it. An empty
    // company drops its level, while an empty product takes the fallback name.
    const struct {
        const char *company;
        const char *product;
        const char *folder;
    } cases[] = {
        {"com.pelko", "quenby", "com.pelko/quenby"},
        {"a<b>c:d\"e", "p/q\\r|s?t*", "a_b_c_d_e/p_q_r_s_t_"},
        {"Maker Inc. ", "Tool . .", "Maker Inc/Tool . "},
        {"", "quenby", "quenby"},
        {"com.pelko", "", "com.pelko/zelmo"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppPaths::folderFor(QLatin1String(c.company), QLatin1String(c.product), QStringLiteral("zelmo")),
                  QLatin1String(c.folder))
            << c.company << " / " << c.product;
    // 255 is the longest name common file systems accept.
    EXPECT_EQ(AppPaths::cleanName(QString(300, QLatin1Char('x'))).size(), 255);
}

TEST(AppPaths, TheDataFolderFollowsXdgDataHome)
{
    // CTest points XDG_DATA_HOME into the build tree.
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // Without the variable the expected path below would have no base.
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(AppPaths::dataDir(), QDir(home).filePath(QCoreApplication::organizationName() + QLatin1Char('/') +
                                                       QCoreApplication::applicationName()));
}

TEST(AppPaths, EveryFolderItMakesIsTheUsersAlone)
{
    const auto modeOf = [](const QString &path) {
        struct stat info {};
        // The mask drops the file type and keeps the permission and special bits. A failed stat()
        // gives 0, which matches no expected mode.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    QTemporaryDir base;
    // QTemporaryDir makes its folder 0700, so it is opened to 0755 first. Otherwise the check that
    // its mode is kept could not fail.
    ASSERT_TRUE(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther));
    const QString deep = base.filePath(QStringLiteral("company/product/data"));
    ASSERT_TRUE(AppPaths::ensurePrivateDir(deep));
    // Every level created on the way must be closed, not just the last.
    for (const char *level : {"company", "company/product", "company/product/data"})
        EXPECT_EQ(modeOf(base.filePath(QLatin1String(level))), 0700u) << level;
    EXPECT_EQ(modeOf(base.path()), 0755u) << "a folder that was there keeps its mode";

    // A folder left open by an older version is closed.
    const QString open = base.filePath(QStringLiteral("open"));
    // Asks for 0705, so others could enter until the call below.
    ASSERT_TRUE(QDir().mkdir(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                       QFile::ExeOther));
    ASSERT_TRUE(AppPaths::ensurePrivateDir(open));
    EXPECT_EQ(modeOf(open), 0700u);

    // A file in the way cannot become a folder.
    QFile blocker(base.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(AppPaths::ensurePrivateDir(blocker.fileName() + QStringLiteral("/below")));
    EXPECT_FALSE(AppPaths::ensurePrivateDir(QString()));
}

} // namespace zelmo
