// On a real X server: the picture label's window moved into another program's window and back,
// that window measured and tested for existence, the picture drawn there, and the other program
// destroying its window under the label without an X error being reported.
#include "common/FormsFixture.h"
#include "platform/controls/FXLabel.h"
#include "platform/forms/Screen.h"
#include "platform/win32/user32.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <qguiapplication_platform.h>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None // Xlib's, in the way of the toolkit's own names

namespace {

std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
}

void Collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    Messages().push_back(message.toStdString());
}

class LabelForm : public forms::Form {
  public:
    LabelForm() {
        SetBorderStyle(forms::BorderStyle::None);
        SetShowInTaskbar(false);
    }
    controls::FXLabel label{*this};
};

constexpr QRgb PictureColour = 0x3C7A2E;

class WindowCallsX11Test : public FormsTest {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        m_other = XOpenDisplay(nullptr);
        ASSERT_NE(m_other, nullptr);
        m_host = XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 30, 30, 152, 112, 0, 0,
                                     0x808080);
        XMapWindow(m_other, m_host);
        XSync(m_other, False);
        QImage picture(10, 6, QImage::Format_RGB32);
        picture.fill(PictureColour);
        m_picture = m_dir.filePath("picture.bmp").toStdString();
        ASSERT_TRUE(picture.save(QString::fromStdString(m_picture), "BMP"));
        Messages().clear();
        m_previousHandler = qInstallMessageHandler(Collect);
    }
    void TearDown() override {
        if (m_other == nullptr)
            return;
        FormsTest::TearDown();
        PumpFor(100);
        qInstallMessageHandler(m_previousHandler);
        for (const std::string& message : Messages())
            EXPECT_EQ(message.find("XCB error"), std::string::npos) << message;
        XDestroyWindow(m_other, m_host);
        XCloseDisplay(m_other);
    }

    Window ParentOf(Window window) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(m_other, window, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        return parent;
    }
    // The host's pixel as the other program sees it.
    uint32_t HostPixel(int x, int y) {
        XImage* image = XGetImage(m_other, m_host, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0xFFFFFFFF;
        const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }
    bool WaitForHostPixel(int x, int y, uint32_t colour) {
        return PumpUntil([&] { return HostPixel(x, y) == colour; }, 3000);
    }
    LabelForm& LoadLabel() {
        LabelForm& form = forms::Load<LabelForm>();
        form.label.SetPicture(m_picture);
        form.label.Move(0, 0, 152 * forms::Screen::TwipsPerPixelX(),
                        112 * forms::Screen::TwipsPerPixelY());
        return form;
    }

    Display* m_other = nullptr;
    Window m_host = 0;
    QTemporaryDir m_dir;
    std::string m_picture;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(WindowCallsX11Test, MeasuresAndFindsAnyProgramsWindow) {
    RECT rect{};
    EXPECT_EQ(GetClientRect(static_cast<HWND>(m_host), &rect), TRUE);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 152);
    EXPECT_EQ(rect.bottom, 112);
    EXPECT_EQ(IsWindow(static_cast<HWND>(m_host)), TRUE);
    EXPECT_EQ(IsWindow(GetDesktopWindow()), TRUE);
    EXPECT_EQ(GetDesktopWindow(), static_cast<HWND>(DefaultRootWindow(m_other)));

    const Window gone =
        XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 5, 5, 0, 0, 0);
    XDestroyWindow(m_other, gone);
    XSync(m_other, False);
    const HWND notWindows[] = {0, static_cast<HWND>(gone), static_cast<HWND>(-7), 0x1FFFFFFF};
    for (const HWND handle : notWindows) {
        EXPECT_EQ(IsWindow(handle), FALSE) << handle;
        RECT untouched{1, 2, 3, 4};
        EXPECT_EQ(GetClientRect(handle, &untouched), FALSE) << handle;
        EXPECT_EQ(untouched.right, 3) << handle;
    }
    EXPECT_EQ(GetClientRect(static_cast<HWND>(m_host), nullptr), FALSE);
}

// A window once found is watched: its destruction by its own program is noticed without
// asking the server again.
TEST_F(WindowCallsX11Test, NoticesTheDestructionOfAWindowFound) {
    const Window other =
        XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 5, 5, 0, 0, 0);
    XSync(m_other, False);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(IsWindow(static_cast<HWND>(other)), TRUE);
    XDestroyWindow(m_other, other);
    XSync(m_other, False);
    EXPECT_TRUE(PumpUntil([&] { return IsWindow(static_cast<HWND>(other)) == FALSE; }, 2000));
    EXPECT_EQ(IsWindow(GetDesktopWindow()), TRUE);
}

TEST_F(WindowCallsX11Test, MovesTheLabelIntoTheHostAndBack) {
    LabelForm& form = LoadLabel();
    const HWND label = form.label.hWnd();
    const HWND formWindow = form.hWnd();
    ASSERT_EQ(ParentOf(label), formWindow);

    EXPECT_EQ(SetParent(label, static_cast<HWND>(m_host)), formWindow);
    XSync(m_other, False);
    EXPECT_EQ(ParentOf(label), m_host);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_other, label, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 152);
    EXPECT_EQ(attributes.height, 112);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);

    // Refused, the label left where it is: no new parent, and a window that is gone.
    const Window gone =
        XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 5, 5, 0, 0, 0);
    XDestroyWindow(m_other, gone);
    XSync(m_other, False);
    EXPECT_EQ(SetParent(label, 0), 0u);
    EXPECT_EQ(SetParent(label, static_cast<HWND>(gone)), 0u);
    EXPECT_EQ(SetParent(label, label), 0u);
    EXPECT_EQ(ParentOf(label), m_host);

    EXPECT_EQ(SetParent(label, formWindow), static_cast<HWND>(m_host));
    XSync(m_other, False);
    EXPECT_EQ(ParentOf(label), formWindow);
    XGetWindowAttributes(m_other, label, &attributes);
    EXPECT_NE(attributes.map_state, IsViewable) << "the hidden form hides it again";
}

// The label draws its picture in the host while its own form is hidden: at its place, on
// black, and again at a new place with the old one cleared.
TEST_F(WindowCallsX11Test, DrawsItsPictureInTheHost) {
    LabelForm& form = LoadLabel();
    form.label.SetProperty(67, 20);
    form.label.SetProperty(68, 30);
    SetParent(form.label.hWnd(), static_cast<HWND>(m_host));
    EXPECT_TRUE(WaitForHostPixel(20, 30, PictureColour));
    EXPECT_TRUE(WaitForHostPixel(29, 35, PictureColour));
    EXPECT_EQ(HostPixel(19, 30), 0u);
    EXPECT_EQ(HostPixel(30, 35), 0u);
    EXPECT_EQ(HostPixel(100, 100), 0u) << "the host's ground does not show";

    form.label.SetProperty(67, 147); // across the right edge: clipped
    EXPECT_TRUE(WaitForHostPixel(151, 30, PictureColour));
    EXPECT_TRUE(WaitForHostPixel(20, 30, 0));
}

// In the host the label writes only what a move changed: a mark another program draws in the
// label's window, away from the picture, stays through moves; an expose of part of it has
// that part written again, and only that part.
TEST_F(WindowCallsX11Test, WritesOnlyWhatChangedAndWhatAnExposeAsks) {
    LabelForm& form = LoadLabel();
    form.label.SetProperty(67, 20);
    form.label.SetProperty(68, 30);
    const auto label = static_cast<Window>(form.label.hWnd());
    SetParent(form.label.hWnd(), static_cast<HWND>(m_host));
    ASSERT_TRUE(WaitForHostPixel(20, 30, PictureColour));
    ASSERT_TRUE(WaitForHostPixel(100, 100, 0));

    // The label answers the exposes of its mapping whenever they reach it, which on a busy
    // machine may be after the mark is drawn: the mark is drawn again until it outlasts a
    // turn of the label's event handling.
    constexpr uint32_t Mark = 0xC03060;
    GC context = XCreateGC(m_other, label, 0, nullptr);
    XSetForeground(m_other, context, Mark);
    bool markStands = false;
    for (int attempt = 0; attempt < 50 && !markStands; ++attempt) {
        XFillRectangle(m_other, label, context, 90, 80, 20, 10);
        XSync(m_other, False);
        PumpFor(20);
        markStands = HostPixel(100, 85) == Mark;
    }
    XFreeGC(m_other, context);
    ASSERT_TRUE(markStands);

    for (int x = 22; x <= 40; x += 2)
        form.label.SetProperty(67, x);
    EXPECT_TRUE(WaitForHostPixel(49, 35, PictureColour));
    EXPECT_TRUE(WaitForHostPixel(20, 30, 0));
    EXPECT_EQ(HostPixel(100, 85), Mark) << "a move writes only where the picture was and is";

    XClearArea(m_other, label, 90, 80, 10, 10, True);
    XSync(m_other, False);
    EXPECT_TRUE(WaitForHostPixel(95, 85, 0)) << "the exposed part is written again";
    EXPECT_EQ(HostPixel(105, 85), Mark) << "what the expose did not ask for is left";
}

// The other program destroys its window, and the label's with it; the label is then destroyed
// too. The errors its own requests meet are expected and not reported.
TEST_F(WindowCallsX11Test, HostDestroyedUnderTheLabel) {
    LabelForm& form = LoadLabel();
    const HWND label = form.label.hWnd();
    SetParent(label, static_cast<HWND>(m_host));
    ASSERT_TRUE(WaitForHostPixel(100, 100, 0));
    XDestroyWindow(m_other, m_host);
    XSync(m_other, False);
    EXPECT_EQ(IsWindow(static_cast<HWND>(m_host)), FALSE);
    EXPECT_EQ(IsWindow(label), FALSE);
    form.label.SetProperty(67, 40); // draws into a window that is gone
    PumpFor(100);
    forms::UnloadAllForTesting();
    PumpFor(100);
    m_host = XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 5, 5, 0, 0, 0);
}

} // namespace
