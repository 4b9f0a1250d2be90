// The input order through the game's own loop: a pointer move queued between two frames is drawn
// by the frame that follows it with before-frame, and by the one after that with the game's own
// order, the default.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Application.h"
#include "platform/Headless.h"
#include "support/GameFixture.h"
#include "world/GameState.h"

namespace {

class InputOrder_ : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        before_ = ActivePlatformOptions();
        WriteSmallData();
        ShowGame();
        // Every frame the game's hooks run notes where it draws the menu's pointer.
        auto message = Application->OnMessage;
        auto idle = Application->OnIdle;
        Application->OnMessage = [this, message](TMsg& msg, bool& handled) {
            drawnAt_.push_back(MouseX);
            message(msg, handled);
        };
        Application->OnIdle = [this, idle](bool& done) {
            drawnAt_.push_back(MouseX);
            idle(done);
        };
    }
    void TearDown() override {
        SetActivePlatformOptions(before_);
        GameFixture::TearDown();
    }

    void UseOrder(InputOrder order) {
        PlatformOptions options = ActivePlatformOptions();
        options.Order = order;
        SetActivePlatformOptions(options);
    }

    // Where the next `frames` turns of the loop draw the pointer.
    std::vector<int> Turns(int frames) {
        drawnAt_.clear();
        for (int i = 0; i < frames; ++i) Application->ProcessOne();
        return drawnAt_;
    }

    std::vector<int> drawnAt_;
    PlatformOptions before_;
};

TEST_F(InputOrder_, APointerMoveShowsInTheNextFrameOnlyBeforeFrame) {
    struct Case {
        InputOrder order;
        std::vector<int> drawn;   // by the two frames after the move
    };
    const int from = 100, to = 300;
    const Case cases[] = {
        {InputOrder::AfterFrame, {from, to}},
        {InputOrder::BeforeFrame, {to, to}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.order));
        UseOrder(c.order);
        headless::MouseMove(from, 200);
        Turns(3);
        ASSERT_EQ(Turns(1), std::vector<int>{from}) << "the loop runs a frame a turn";
        headless::MouseMove(to, 200);
        EXPECT_EQ(Turns(2), c.drawn);
    }
}

}  // namespace
