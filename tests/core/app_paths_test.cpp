#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace zelmo {

TEST(AppPaths, TheDataFolderIsNamedAfterCompanyAndProduct)
{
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
    EXPECT_EQ(AppPaths::cleanName(QString(300, QLatin1Char('x'))).size(), 255);
}

TEST(AppPaths, TheDataFolderFollowsXdgDataHome)
{
    // CTest points XDG_DATA_HOME into the build tree.
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(AppPaths::dataDir(), QDir(home).filePath(QCoreApplication::organizationName() + QLatin1Char('/') +
                                                       QCoreApplication::applicationName()));
}

} // namespace zelmo
