// Msghook: only the watched window, only the watched messages, each delivery once per hook.
#include "platform/controls/Msghook.h"
#include "common/FormsFixture.h"
#include <memory>
#include <vector>

namespace {

class HookForm : public forms::Form {
  public:
    HookForm() {
        for (controls::Msghook* hook : {&first, &second})
            hook->Message = [this, hook](int32_t Msg) { seen.push_back({hook, Msg}); };
    }
    controls::Msghook first{*this};
    controls::Msghook second{*this};
    std::vector<std::pair<controls::Msghook*, int32_t>> seen;
};

using MsghookTest = FormsTest;

TEST_F(MsghookTest, RaisesOnlyWhatIsWatchedOnTheWatchedWindow) {
    HookForm& form = forms::Load<HookForm>();
    form.first.SetProperty(1, 0x1234);
    form.first.SetProperty(3, int16_t{16}, true);
    form.first.SetProperty(3, int16_t{2}, true);
    form.first.SetProperty(3, int16_t{2}, false);
    form.first.SetProperty(2, int16_t{5}, true); // no such indexed property: ignored
    form.second.SetProperty(1, 0x5678);
    form.second.SetProperty(3, int16_t{16}, true);

    const struct {
        const char* name;
        HWND window;
        int32_t message;
        bool raised;
    } rows[] = {
        {"watched", 0x1234, 16, true},          {"message not watched", 0x1234, 15, false},
        {"watch taken back", 0x1234, 2, false}, {"index of an unknown property", 0x1234, 5, false},
        {"other window", 0x9999, 16, false},    {"no window", 0, 16, false},
    };
    for (const auto& row : rows) {
        form.seen.clear();
        EXPECT_EQ(controls::Msghook::Deliver(row.window, row.message), row.raised) << row.name;
        ASSERT_EQ(form.seen.size(), row.raised ? 1u : 0u) << row.name;
        if (row.raised) {
            EXPECT_EQ(form.seen[0].first, &form.first) << row.name;
            EXPECT_EQ(form.seen[0].second, row.message) << row.name;
        }
    }
}

// A handler that destroys another hook: that hook is not raised afterwards.
TEST_F(MsghookTest, HookDestroyedByAHandlerIsSkipped) {
    HookForm& form = forms::Load<HookForm>();
    auto extra = std::make_unique<controls::Msghook>(form);
    int extraSeen = 0;
    extra->Message = [&](int32_t) { ++extraSeen; };
    for (controls::Msghook* hook : {&form.first, extra.get()}) {
        hook->SetProperty(1, 77);
        hook->SetProperty(3, int16_t{16}, true);
    }
    form.first.Message = [&](int32_t) { extra.reset(); };
    EXPECT_TRUE(controls::Msghook::Deliver(77, 16));
    EXPECT_EQ(extraSeen, 0);
    EXPECT_EQ(extra, nullptr);
}

} // namespace
