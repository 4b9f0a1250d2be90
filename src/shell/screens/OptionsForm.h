// The options screen: a form of its own over the intro or the game's menu, on the one 640 x 480
// screen, in the look of the intro's controls. Its rows are OptionsModel's; the mouse clicks
// them (the arrows either side of a value step it back and on), the keys and the controller's
// key codes move between them (Up, Down), step them (Left, Right), choose (Enter, Space, A) and
// leave (Escape, B); leaving shows again the screen that opened it.
#pragma once
#include <memory>
#include <vector>

#include "platform/Forms.h"
#include "platform/Widgets.h"
#include "shell/screens/OptionsModel.h"

class TOptionsForm : public TForm {
public:
    TOptionsForm();
    ~TOptionsForm() override;

    // Shows the screen with the rows in force; `target` says what they change beyond the file.
    void Open(OptionsTarget target);
    void Leave();
    OptionsModel* Model() { return model_.get(); }

    // Geometry, in window pixels, for the mouse (and the tests).
    TRect LabelRect(size_t row) const;
    TRect ValueRect(size_t row) const;
    TRect StepRect(size_t row, int direction) const;   // "<" (-1) and ">" (+1)

    void PaintWidgets() override;
    bool WidgetMouse(int x, int y, bool down, bool up) override;
    bool WidgetKey(uint16_t key) override;

private:
    struct RowWidgets {
        TPanel Label;
        TButton Less, Value, More;
    };
    void Layout();
    void ShowRows();   // the captions from the model

    std::unique_ptr<OptionsModel> model_;
    TPanel title_;
    std::vector<std::unique_ptr<RowWidgets>> rows_;
};

extern TOptionsForm* OptionsForm;
