/*
 * Hands a stored drawing to openVaultFile and checks what the window then shows. Whoever is asked
 * to open it, the window's own CapturingUrlOpener or the desktop's launcher, a refusal must end in
 * a message bar whose button asks for the file's folder. When the opener takes the file, no bar
 * may appear. The fixture supplies the desktop, the window, the vault file and a bus without a
 * file manager, and both tests read the outcome through bar() and the opener's list of URLs.
 */
#include "screens/files/desktop_folders.h"
#include "screens/files/files_rig.h"
#include "screens/files/open_vault_file.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// A vault of one file of a type nothing on this desktop opens.
struct NoProgramTest : testing::Test {
    DesktopFolders desktop;
    FilesRig f;
    // Built by f.add, so it has to be declared after f. The first test asserts that it isn't null
    // before reading its path.
    VaultFilePtr file = f.add(QStringLiteral("plan.odg"), {}, "PK\x03\x04 a drawing");
    // No file manager on this bus: its folder goes to the URL opener.
    QDBusConnection noBus{QStringLiteral("no file manager")};

    MessageBar *bar() const { return f.rig.navigator->messages()->current(); }
};

} // namespace

TEST_F(NoProgramTest, AFileNoProgramOpensSaysSoAndOffersItsFolder)
{
    ASSERT_NE(file, nullptr);
    const QString folder = QFileInfo(file->path).absolutePath();
    const struct {
        const char *name;
        bool ownOpener;
    } ways[] = {{"the window's opener refuses it", true}, {"the desktop's launcher has no program", false}};
    for (const auto &way : ways) {
        // The round before left the opener answering Opens, so the refusal is set again.
        f.opener.answer = CapturingUrlOpener::Answer::Refuses;
        f.opener.opened.clear();
        LinksOut::setOpener(f.rig.window.get(), way.ownOpener ? &f.opener : nullptr);
        runTask(openVaultFile(f.screen, f.data(), file, noBus));
        f.rig.settle();
        ASSERT_NE(bar(), nullptr) << way.name;
        EXPECT_EQ(bar()->textView()->text(), QStringLiteral("No program on this computer opens plan.odg")) << way.name;
        ASSERT_NE(bar()->actionButton(), nullptr) << way.name;
        EXPECT_EQ(bar()->actionButton()->text(), QStringLiteral("Show in folder")) << way.name;

        // Its folder, through the window's opener (which takes folders).
        LinksOut::setOpener(f.rig.window.get(), &f.opener);
        f.opener.answer = CapturingUrlOpener::Answer::Opens;
        // The refused file may already be in the list, so the folder is looked for at the index
        // after it. value() gives an invalid URL when nothing arrived, which fails the check
        // without reading past the end.
        const qsizetype asked = f.opener.opened.size();
        QTest::mouseClick(bar()->actionButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.opener.opened.size() > asked; }, 2000)) << way.name;
        EXPECT_EQ(f.opener.opened.value(asked), QUrl::fromLocalFile(folder)) << way.name;
        // A bar left over from this round would satisfy the next round's check for one.
        f.rig.advance(5000);
    }
}

TEST_F(NoProgramTest, AFileTheWindowsOpenerTakesSaysNothing)
{
    runTask(openVaultFile(f.screen, f.data(), file, noBus));
    f.rig.settle();
    // One request only: the file itself, not its folder as well.
    EXPECT_EQ(f.opener.opened, QList<QUrl>{QUrl::fromLocalFile(file->path)});
    EXPECT_EQ(bar(), nullptr);
}

} // namespace zelmo
