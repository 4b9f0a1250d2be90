// The help screen: every drop with its picture, its letter and what it does, the bricks that take more than
// one hit or none, and the play actions with the keys and buttons bound to them now; in the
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
        TPicture Picture;   // a drop's, from the sprite sheet (empty when it cannot be read)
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
