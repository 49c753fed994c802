// Message boxes: modal, OK, icon and title; closed by CloseMessageBoxes and by the unload of
// the form they were shown over.
#include "common/FormsFixture.h"
#include "platform/forms/App.h"
#include "platform/forms/Events.h"
#include <QMessageBox>
#include <string>

namespace {

class OwnerForm : public forms::Form {
  public:
    OwnerForm() { SetCaption("Owner"); }
};

class PromptForm : public forms::Form {
  public:
    PromptForm() { SetCaption("Prompt"); }
};

// Holds copies, since the box is gone by the time MsgBox returns. A count still at 0 means that
// the callback did not see an open box.
struct Seen {
    std::string title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    int count = 0;
};

// Once the box is open: notes what it shows, then closes it as the test says.
ModalWatcher InspectThen(Seen& seen, std::function<void()> close) {
    // Keeps a reference to seen, so the caller declares seen before the watcher and the watcher is
    // destroyed first.
    return ModalWatcher([&seen, close = std::move(close)](QWidget& modal) {
        // Null for a modal window of another kind; the count is still taken and close still runs,
        // so the test does not hang on it.
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            seen.title = box->windowTitle().toStdString();
            seen.text = box->text().toStdString();
            seen.icon = box->icon();
            seen.modal = box->isModal();
        }
        seen.count = forms::OpenMessageBoxCount();
        close();
    });
}

class MsgBoxTest : public FormsTest {};

TEST_F(MsgBoxTest, ShowsTextIconAndTitleUntilClosed) {
    struct Row {
        const char* name;
        int icon;
        std::string title;
        QMessageBox::Icon expectedIcon;
        std::string expectedTitle;
    };
    // Application-wide, and used by the row with an empty title. The reset at the end keeps it
    // from later tests.
    forms::App::SetTitle("scrnsave:Test");
    const Row rows[] = {
        {"exclamation", 48, "Passwords", QMessageBox::Warning, "Passwords"},
        {"critical", 16, "Error", QMessageBox::Critical, "Error"},
        {"none, application title", 0, "", QMessageBox::NoIcon, "scrnsave:Test"},
    };
    for (const Row& row : rows) {
        Seen seen;
        const ModalWatcher watcher = InspectThen(seen, [] { forms::CloseMessageBoxes(); });
        // Blocks until the watcher closes the box. The byte E9 is a single-byte é, which the box
        // must show as the Unicode character; the text read back is UTF-8.
        EXPECT_EQ(1, forms::MsgBox("first line\nsecond \xE9", row.icon, row.title)) << row.name;
        EXPECT_EQ(row.expectedTitle, seen.title) << row.name;
        EXPECT_EQ("first line\nsecond \u00e9", seen.text) << row.name;
        EXPECT_EQ(row.expectedIcon, seen.icon) << row.name;
        EXPECT_TRUE(seen.modal) << row.name;
        EXPECT_EQ(1, seen.count) << row.name;
        EXPECT_EQ(0, forms::OpenMessageBoxCount()) << row.name;
    }
    forms::App::SetTitle("");
}

TEST_F(MsgBoxTest, OwnerUnloadClosesItsBox) {
    forms::Show<OwnerForm>();
    Seen seen;
    const ModalWatcher watcher = InspectThen(seen, [] { forms::Unload<OwnerForm>(); });
    {
        // As from one of the owner's handlers.
        forms::HandlerScope scope;
        // Unloading the owner ends this call with 1, the same result as CloseMessageBoxes gives.
        EXPECT_EQ(1, forms::MsgBox("wrong", 48, "Passwords"));
    }
    EXPECT_EQ(1, seen.count);
    EXPECT_EQ(0, forms::OpenMessageBoxCount());
    EXPECT_EQ(0, forms::LoadedFormCount());
    forms::DoEvents();
}

TEST_F(MsgBoxTest, BoxBelongsToTheFormShownLast) {
    forms::Show<OwnerForm>();
    forms::Show<PromptForm>();
    Seen seen;
    // Unloads the form shown last. If the box belonged to OwnerForm instead, this would not close
    // it.
    const ModalWatcher watcher = InspectThen(seen, [] { forms::Unload<PromptForm>(); });
    {
        forms::HandlerScope scope;
        EXPECT_EQ(1, forms::MsgBox("wrong", 48, "Passwords"));
    }
    EXPECT_EQ(1, seen.count);
    EXPECT_EQ(0, forms::OpenMessageBoxCount());
    // One form is left because PromptForm alone was unloaded.
    EXPECT_EQ(1, forms::LoadedFormCount()) << "the form beneath stays";
    forms::DoEvents();
}

} // namespace
