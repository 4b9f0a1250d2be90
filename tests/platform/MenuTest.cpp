// The drop-down menus of the menu bar at every length: a menu taller than the window scrolls
// (arrows, wheel, keys), every item can be reached and clicked, none is drawn or placed outside
// the window.
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "platform/Forms.h"
#include "platform/Headless.h"
#include "platform/Widgets.h"
#include "platform/widgets/WidgetPicture.h"

namespace {

constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;

// A form holding a menu bar of two menus: "Long" of `count` items, then "Other" of two.
struct MenuForm : TForm {
    TMainMenu bar;
    TMenuItem* longMenu = nullptr;
    std::vector<int> clicks;   // the items of "Long" clicked, in order

    explicit MenuForm(int count) {
        Width = WindowWidth;
        Height = WindowHeight;
        longMenu = bar.Add("Long");
        for (int i = 0; i < count; ++i) longMenu->Add("item " + std::to_string(i))->OnClick = [this, i] { clicks.push_back(i); };
        TMenuItem* other = bar.Add("Other");
        other->Add("one");
        other->Add("two");
    }
    void PaintWidgets() override { bar.Paint(Width); }
    bool WidgetMouse(int x, int y, bool down, bool up) override { return bar.Mouse(x, y, down, up); }
    bool WidgetKey(uint16_t key) override { return bar.Key(key); }
    bool WidgetWheel(int x, int y, int notches) override { return bar.Wheel(x, y, notches); }
    int Count() const { return int(longMenu->Items().size()); }
};

bool InWindow(const TRect& r) { return r.Left >= 0 && r.Top >= 0 && r.Right <= WindowWidth && r.Bottom <= WindowHeight; }
bool Empty(const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

class MenuTest : public PlatformTest {
protected:
    void Key(uint16_t key) {
        headless::KeyDown(key);
        app->ProcessMessages();
    }
    void Click(const TRect& r) {
        headless::MouseMove(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
        headless::MouseDown(TMouseButton::mbLeft);
        headless::MouseUp(TMouseButton::mbLeft);
        app->ProcessMessages();
    }
    void Wheel(int notches) {
        headless::Wheel(notches);
        app->ProcessMessages();
    }
    // The shown items lie inside the drop-down, one under the other; the others have no place.
    static void ExpectShownItemsPlaced(const MenuForm& form) {
        const TMainMenu& bar = form.bar;
        const TRect box = bar.DropDownRect();
        for (int i = 0; i < form.Count(); ++i) {
            const TRect r = bar.DropDownItemRect(i);
            const bool shown = i >= bar.FirstShownItem() && i < bar.FirstShownItem() + bar.ShownItems();
            EXPECT_EQ(!Empty(r), shown) << "item " << i;
            if (shown) {
                EXPECT_TRUE(r.Top >= box.Top && r.Bottom <= box.Bottom) << "item " << i;
            }
        }
    }
};

struct MenuSize {
    int items;
    bool scrolls;
};

// Up to 25 rows of 18 pixels fit below the bar of a 480-pixel window.
const MenuSize Sizes[] = {{1, false}, {5, false}, {24, false}, {25, false}, {26, true}, {30, true}, {100, true}, {1000, true}};

TEST_F(MenuTest, EveryMenuFitsTheWindowAndItsLastItemCanBeReachedAndClicked) {
    for (const MenuSize& size : Sizes) {
        SCOPED_TRACE(std::to_string(size.items) + " items");
        MenuForm form(size.items);
        form.Show();
        app->ProcessMessages();
        Click(form.bar.BarItemRect(0));
        ASSERT_EQ(form.bar.OpenMenu(), form.longMenu);
        EXPECT_TRUE(InWindow(form.bar.DropDownRect()));
        EXPECT_EQ(!Empty(form.bar.ScrollArrowRect(1)), size.scrolls);
        EXPECT_EQ(form.bar.ShownItems() < size.items, size.scrolls);
        ExpectShownItemsPlaced(form);

        // By the keys: End, then Enter.
        Key(VK::End);
        EXPECT_EQ(form.bar.HotItem(), size.items - 1);
        const TRect last = form.bar.DropDownItemRect(size.items - 1);
        EXPECT_FALSE(Empty(last));
        EXPECT_TRUE(InWindow(last));
        ExpectShownItemsPlaced(form);
        Key(VK::Return);
        EXPECT_EQ(form.clicks, std::vector<int>{size.items - 1});
        EXPECT_EQ(form.bar.OpenMenu(), nullptr);

        // By the wheel and the mouse: scrolled to the foot, the last item clicked.
        form.clicks.clear();
        Click(form.bar.BarItemRect(0));
        const TRect box = form.bar.DropDownRect();
        headless::MouseMove(box.Left + 10, box.Top + 10);
        Wheel(-size.items);
        EXPECT_EQ(form.bar.FirstShownItem(), size.items - form.bar.ShownItems());
        Click(form.bar.DropDownItemRect(size.items - 1));
        EXPECT_EQ(form.clicks, std::vector<int>{size.items - 1});
        form.Hide();
    }
}

TEST_F(MenuTest, TheKeysMoveTheChoiceRoundAndTheMenuScrollsWithIt) {
    MenuForm form(100);
    form.Show();
    Key(VK::F10);
    ASSERT_EQ(form.bar.OpenMenu(), form.longMenu);
    EXPECT_EQ(form.bar.HotItem(), 0);
    const int shown = form.bar.ShownItems();
    struct Step {
        uint16_t key;
        int hot;
        int first;
    };
    const Step steps[] = {
        {VK::Up, 99, 100 - shown},        // round to the foot
        {VK::Down, 0, 0},                 // and back to the top
        {VK::Next, shown - 1, 0},         // a page down: the last row in sight
        {VK::Next, 2 * shown - 2, shown - 1},
        {VK::Prior, shown - 1, shown - 1},
        {VK::Home, 0, 0},
        {VK::Down, 1, 0},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(form.bar.HotItem(), step.hot) << "key " << step.key;
        EXPECT_EQ(form.bar.FirstShownItem(), step.first) << "key " << step.key;
    }
    Key(VK::Right);
    EXPECT_EQ(form.bar.OpenMenu(), form.bar.Items()[1].get());
    Key(VK::Right);
    EXPECT_EQ(form.bar.OpenMenu(), form.longMenu) << "round the bar";
    Key(VK::Escape);
    EXPECT_EQ(form.bar.OpenMenu(), nullptr);
    EXPECT_FALSE(form.bar.Key(VK::Down)) << "a closed menu leaves the keys to the form";
}

TEST_F(MenuTest, TheWheelAndTheArrowsScrollByTheirStepsWithinTheEnds) {
    MenuForm form(40);
    form.Show();
    Click(form.bar.BarItemRect(0));
    const int last = 40 - form.bar.ShownItems();
    struct Step {
        int wheel;    // notches, up when positive; 0: a click on an arrow
        int arrow;    // -1 the upper arrow, +1 the lower
        int first;
    };
    const Step steps[] = {{1, 0, 0}, {-1, 0, 3}, {-2, 0, 9}, {0, 1, 10}, {0, -1, 9}, {-100, 0, last}, {0, 1, last}, {100, 0, 0}, {0, -1, 0}};
    for (const Step& step : steps) {
        if (step.wheel != 0) Wheel(step.wheel);
        else Click(form.bar.ScrollArrowRect(step.arrow));
        EXPECT_EQ(form.bar.FirstShownItem(), step.first) << "wheel " << step.wheel << " arrow " << step.arrow;
        EXPECT_EQ(form.bar.OpenMenu(), form.longMenu) << "scrolling keeps the menu open";
    }
    EXPECT_TRUE(form.clicks.empty()) << "the arrows click no item";
}

TEST_F(MenuTest, ALongMenuOpensWhereItsCheckedItemShows) {
    MenuForm form(200);
    form.longMenu->Items()[150]->Checked = true;
    form.Show();
    Click(form.bar.BarItemRect(0));
    EXPECT_FALSE(Empty(form.bar.DropDownItemRect(150)));
}

// Drawn, a scrolled menu stays inside the window and shows its arrows.
TEST_F(MenuTest, AScrolledMenuIsDrawnWithinTheWindow) {
    MenuForm form(1000);
    form.Show();
    Click(form.bar.BarItemRect(0));
    const std::vector<uint32_t> picture = headless::PaintWidgets(form, WindowWidth, WindowHeight);
    ASSERT_EQ(picture.size(), size_t(WindowWidth) * WindowHeight);
    const TRect box = form.bar.DropDownRect();
    const uint32_t ink = uint32_t(ColorRed(widgetlook::Ink)) << 16 | uint32_t(ColorGreen(widgetlook::Ink)) << 8 |
                         ColorBlue(widgetlook::Ink);
    auto inkIn = [&](const TRect& r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += picture[size_t(y) * WindowWidth + x] == ink;
        return n;
    };
    EXPECT_GT(inkIn(form.bar.ScrollArrowRect(1)), 0) << "the lower arrow, lit";
    EXPECT_GT(inkIn(form.bar.DropDownItemRect(0)), 0) << "the first item's caption";
    EXPECT_LE(box.Bottom, WindowHeight);
}

}  // namespace
