#include "autoplay/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Application.h"
#include "platform/Headless.h"
#include "world/GameState.h"

namespace autoplay {
namespace {

constexpr int PointerMaxX = 590;       // the game keeps the pointer left of this
constexpr int PointerY = 300;          // any height in play; the paddle follows x only
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int DropCatchDepth = 10;     // a drop is caught once this far down the paddle's top
constexpr int GunPeriod = 12;          // turns between shots while the gun is on
constexpr int MaxFlight = 1500;        // frames a bounce is followed before it is judged
constexpr int LandingLookAhead = 900;  // frames the paddle looks ahead for a coming ball
constexpr int FruitlessBounces = 3;    // bounces without a brick hit before the aim turns random
constexpr double LoopShake = 1500;     // how much the random part of the aim may outweigh the rest

// What the player makes of each drop, known by its picture (as the player sees it): more is
// better. A life lost is as bad as a ball let fall.
constexpr double BallSaved = 3000;
constexpr double LifeLost = -6000;
constexpr double OtherBallLost = -2500;
constexpr double DropWorth[DropKinds + 1] = {
    0,
    900,    // 1 extra ball
    -200,   // 2 sticky paddle: the player aims as well without it
    0,      // 3 sticky paddle off
    700,    // 4 longer paddle
    -700,   // 5 shorter paddle
    600,    // 6 gun
    800,    // 7 rapid-fire gun
    1200,   // 8 floor barrier
    100,    // 9..11 bigger balls
    100,
    100,
    -300,   // 12 balls turn round
    -900,   // 13 balls pass bricks untouched
    900,    // 14 fire ball
    2000,   // 15 extra life
    400,    // 16 slow balls
    0,      // 17 mirrored bricks
    -1500,  // 18 a surprise, which may cost a life
    LifeLost,   // 19 a life lost
};

// The aim: a brick soon is best, a ball that comes back without a hit (soon, rather than late)
// is worth what its next bounce could do, a ball the paddle cannot reach again is as good as lost.
constexpr double BrokeWorth = 1000;
constexpr double PerFrame = 0.4;
constexpr double ReturnWorth = 200;
constexpr double NextBounceShare = 0.5;
constexpr double UnreachableWorth = -2000;
constexpr double LongFlightWorth = 100;

int DropKindOf(const TSpriteRec& d) {
    for (int kind = 1; kind <= DropKinds; ++kind) {
        int x, y, w, h;
        if (DropPicture(kind, &x, &y, &w, &h) && x == d.SrcX && y == d.SrcY && w == d.W && h == d.H) return kind;
    }
    return 0;
}

int MaxPaddleX() { return std::min(PointerMaxX, ScreenWidth - PaddleW); }

// The drops the paddle at `paddleX` would catch `steps` frames from now, by their worth.
double DropsCaught(int paddleX, int steps) {
    double worth = 0;
    for (int k = 1; k <= DropCount; ++k) {
        const TSpriteRec& d = Drops[k];
        const int64_t y = d.Y + int64_t(d.Speed) * steps;
        if (y + d.H > ScreenHeight) continue;
        const bool caught = y + d.H - DropCatchDepth > PaddleY && y < PaddleY + PaddleH &&
                            int64_t(d.X) + d.W > paddleX && d.X < paddleX + PaddleW;
        if (caught) worth += DropWorth[DropKindOf(d)];
    }
    return worth;
}

Ball BallOf(const TBallRec& b) { return {b.X, b.Y, b.DX, b.DY, b.Speed}; }

// The ball `steps` frames from now, the paddle staying where it is until the last of them;
// false when it meets a brick or falls before, where the look ahead ends.
bool BallAtFrame(const Field& field, Ball& ball, int steps, Step& last) {
    for (int s = 1; s <= steps; ++s) {
        last = StepBall(field, ball);
        if (last == Step::Broke || last == Step::Lost) return false;
        if (last != Step::AtLine || s == steps) continue;
        const int zone = ZoneOf(ball.x, PaddleX, PaddleW);
        if (zone >= 0) ball = Bounced(field, ball, zone);
    }
    return true;
}

bool BallFlies(const TBallRec& b) { return LaunchPending == 0 && b.Held == 0; }

}  // namespace

Player::Player(uint32_t seed, bool breakLoops) : random_(seed), breakLoops_(breakLoops) {}

void Player::Act() {
    if (moveSlot_ > 0) --moveSlot_;   // every turn takes one message off the queue
    if (ScreenMode != ScreenPlay || moveSlot_ > 0) return;
    const int waiting = int(Application->QueueLength());
    // The move is taken after the messages before it, each with a frame of its own, and the
    // frame after that is the first with the paddle where it goes.
    const int steps = waiting + 2;
    headless::MouseMove(PaddleForFrame(Field::FromGame(), steps), PointerY);
    moveSlot_ = waiting + 1;
    if (WantsClick()) headless::Click();
}

bool Player::WantsClick() {
    ++sinceShot_;
    if (LaunchPending == 1) return FadeOutOn == 0;
    for (int i = 1; i <= BallCount; ++i)
        if (Balls[i].Held == 1) return true;
    if (GunOn != 1 || sinceShot_ < GunPeriod) return false;
    sinceShot_ = 0;
    return true;
}

void Player::CountProgress() {
    uint64_t look = uint64_t(BricksLeft) * 1000003u + uint64_t(BrickCount);
    for (int j = 1; j <= BrickCount; ++j) look = look * 31 + uint64_t(Bricks[j].Kind);
    fruitless_ = look == progress_ ? fruitless_ + 1 : 0;
    progress_ = look;
}

double Player::AimValue(const Field& field, const Ball& ball, int zone, int depth) {
    const Landing l = Fly(field, Bounced(field, ball, zone), MaxFlight);
    switch (l.end) {
    case Step::Broke:
        return BrokeWorth - PerFrame * l.frames;
    case Step::Lost:
        return UnreachableWorth;
    case Step::Flying:
        return LongFlightWorth;
    case Step::AtLine:
        break;
    }
    if (l.ball.x < 1) return UnreachableWorth;   // at the left wall no paddle gets under it
    double next = 0;
    if (depth > 0)
        for (int z = 0; z < PaddleZones; ++z) next = std::max(next, AimValue(field, l.ball, z, depth - 1));
    return ReturnWorth - PerFrame * l.frames + NextBounceShare * next;
}

int Player::PaddleForFrame(const Field& field, int steps) {
    // The balls the paddle meets in that frame, and what each zone would make of them.
    struct Meeting {
        Ball ball;
        double aim[PaddleZones];
    };
    std::vector<Meeting> meetings;
    int soonest = std::numeric_limits<int>::max(), soonestX = PaddleX + PaddleW / 2;
    for (int i = 1; i <= BallCount; ++i) {
        if (!BallFlies(Balls[i])) continue;
        Ball ball = BallOf(Balls[i]);
        Step last = Step::Flying;
        if (BallAtFrame(field, ball, steps, last) && last == Step::AtLine) {
            meetings.push_back({ball, {}});
            continue;
        }
        const Landing l = Fly(field, BallOf(Balls[i]), LandingLookAhead);
        if (l.end == Step::AtLine && l.frames < soonest) soonest = l.frames, soonestX = l.ball.x;
    }
    if (!meetings.empty()) {
        CountProgress();
        const bool shaken = breakLoops_ && fruitless_ >= FruitlessBounces;
        loopBreaks_ += shaken;
        std::uniform_real_distribution<double> shake(0, LoopShake);
        for (Meeting& m : meetings) {
            bool anyBreaks = false;
            for (int z = 0; z < PaddleZones; ++z) {
                m.aim[z] = AimValue(field, m.ball, z, 0);
                anyBreaks = anyBreaks || m.aim[z] > ReturnWorth;   // a return is worth less
            }
            if (!anyBreaks)
                for (int z = 0; z < PaddleZones; ++z) m.aim[z] = AimValue(field, m.ball, z, 1);
            if (shaken)
                for (double& a : m.aim) a += shake(random_);
        }
    }
    const int flying = int(std::count_if(Balls + 1, Balls + 1 + BallCount, BallFlies));
    double best = -std::numeric_limits<double>::infinity();
    int bestX = PaddleX;
    for (int x = 0; x <= MaxPaddleX(); ++x) {
        double worth = DropsCaught(x, steps);
        for (const Meeting& m : meetings) {
            const int zone = ZoneOf(m.ball.x, x, PaddleW);
            if (zone >= 0) {
                const double centre = x + (zone + 0.5) * ZoneWidth(PaddleW);
                worth += BallSaved + m.aim[zone] - 0.01 * std::abs(m.ball.x - centre);
            } else {
                worth += flying == 1 ? LifeLost : OtherBallLost;
            }
        }
        // Between bounces the paddle waits under the ball that comes down first.
        if (meetings.empty()) worth -= 0.1 * std::abs(x + PaddleW / 2 - soonestX);
        if (worth > best) best = worth, bestX = x;
    }
    return bestX;
}

}  // namespace autoplay
