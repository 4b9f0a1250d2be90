// The help screen: every drop with its picture, its letter and what it does, every kind of brick
// with its picture and what a hit does to it, the fire ball that goes through them, and the play
// actions with the keys and buttons bound to them now; in the
// language in force. A form of its own like the options screen; Escape, B, Enter, A or a click
// on "back" leaves.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/Widgets.h"

class THelpForm : public TForm {
public:
    THelpForm();
    ~THelpForm() override;

    void Open();
    void Leave() { Hide(); }

    // What the screen shows, line by line, each a letter (or "") and a text.
    struct Line {
        std::string Letter;
        std::string Text;
        bool Heading = false;
        TRect Place;
        TPicture Picture;       // a drop's or a brick's, from the sprite sheet (empty when it cannot be read)
        bool Pictured = false;  // the line keeps room for a picture at its start
        std::vector<int> Kinds; // a brick's line: the brick kinds it tells of, its first stage first
        TRect TextPlace() const;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    TRect BackRect() const { return back_.BoundsRect(); }

    void PaintWidgets() override;
    bool WidgetMouse(int x, int y, bool down, bool up) override;
    bool WidgetKey(uint16_t key) override;

private:
    void Build();

    std::vector<Line> lines_;
    TPanel title_;
    TButton back_;
};

extern THelpForm* HelpForm;
