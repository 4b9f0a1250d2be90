// TEditorForm, the level editor: a form of its own on the logical 640 x 480 screen, drawn with
// the game's sprite sheet over the level's own picture, each brick where the game draws it.
//
// F9 ("Play") hands the current level to the game form (see shell/PlayFromEditor.h); F10
// ("Check") has the computer player play it in a child process (editor/LevelCheck.h), the
// editor going on meanwhile, and shows how it went on the status line.
//
// Mouse: a click or a drag places the chosen brick or drop, the right button clears; a click on
// the palette (below the grid) chooses. Keys: the arrows move a cell cursor, Space places,
// Delete clears, a brick's character chooses it, Tab the next palette entry; Ctrl+Z undoes,
// Ctrl+Y redoes, Ctrl+S saves; PageUp / PageDown go to the previous / next level, Insert adds
// one, Ctrl+Delete removes it, Ctrl+PageUp / Ctrl+PageDown move it; F5 / F6 choose the picture,
// F7 / F8 the music, F2 / F3 / F4 type the set's name, its author and the level's title (Enter
// ends); F9 plays the level; F1 shows every key. Escape and the window's close button leave,
// asking first when there is unsaved work; SIGTERM and SIGINT with unsaved work write it to
// FILE.autosave, which the next opening of FILE offers.
//
// A file that does not read as a set is never replaced unasked: the editor names its fault and
// offers it read-only (what could be read of it, the file untouched until the player saves over
// it with Ctrl+S twice, its old text then kept as FILE.bak) or to leave.
//
// The platform's key messages carry no modifier state: Ctrl is the Ctrl key pressed just before
// the key it modifies.
#pragma once
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "editor/EditedSet.h"
#include "editor/LevelCheck.h"
#include "platform/Display.h"
#include "platform/Forms.h"
#include "platform/Timer.h"

class TDDCanvas;

class TEditorForm : public TForm {
public:
    TEditorForm();
    ~TEditorForm() override;

    // How Open found the file.
    enum class Opened {
        Read,        // a set file, read whole
        New,         // no file: a new set named after it
        Partly,      // a file that does not read as a set: the editor asks read-only or leave
        Unreadable,  // not a regular file, too large, not readable: the editor offers only to leave
    };
    // Opens `path` (through the bounded reader of the player's files). `error` tells why a file
    // was read only partly or not at all ("<file>:<line>:<column>: <what>" for a fault of the
    // text). A recovery copy beside the file is offered first.
    Opened OpenFile(const std::string& path, std::string& error);
    // True when the file was read whole or is new.
    bool Open(const std::string& path, std::string& error);
    // Why `path` cannot be opened by the editor at all ("" when it can: a set file, a file that
    // is no set, or none): a folder, a fifo, a device, a file larger than a set can be.
    static std::string Unopenable(const std::string& path);
    const editor::EditedSet& Set() const { return set_; }
    const std::string& Path() const { return path_; }

    // Run when the player leaves the editor (after the form is hidden).
    std::function<void()> OnLeave;
    // Run by F9 on a level without faults, after the form is hidden: play the current level.
    std::function<void()> OnPlay;
    // The program F10 runs the computer player with: the running game's own.
    std::string CheckProgram = editor::CheckProgram();
    bool Checking() const { return check_.Running(); }

    // Shows the editor on a display that another form made (the game's, after a level was
    // played): the editor draws on its flipping chain and leaves it to that form when it hides.
    void ShowOn(IDirectDraw* display, IDirectDrawSurface* primary, IDirectDrawSurface* back);
    // The current level alone, as a set file's text, for playing it.
    std::string CurrentLevelText() const;

    // The screen's layout, for the mouse and for tests.
    static TRect CellRect(int column, int row);
    static TRect PaletteRect(int index);
    int Chosen() const { return chosen_; }
    int CursorColumn() const { return cursorColumn_; }
    int CursorRow() const { return cursorRow_; }
    const std::string& Status() const { return status_; }
    bool Asking() const { return question_.has_value(); }
    bool ShowingKeys() const { return showKeys_; }
    bool ReadOnly() const { return readOnly_; }
    const std::vector<std::string>& ShownStatus() const { return shownStatus_; }
    IDirectDrawSurface* FrontSurface() const { return primary_; }
    IDirectDrawSurface* SpriteSheet() const { return sprites_; }

    void Paint();   // one frame: draws the back buffer and flips

    // `text` in lines of at most `width` (as `measure` gives it), broken between words and inside
    // a word too long for a line; past `maxLines` the last line ends with an ellipsis.
    static std::vector<std::string> Wrap(const std::string& text, int width, int maxLines,
                                         const std::function<int(const std::string&)>& measure);

private:
    void FormShow();
    void FormHide();
    void MouseDown(TMouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    void KeyDown(uint16_t key);
    void KeyPress(char key);
    void ControlKey(uint16_t key);
    void Leave();
    void LeaveNow();
    bool CloseQuery(bool ending);
    void KeepRecoveryCopy();
    void OfferRecovery();
    // A question on the status line: Enter answers yes, Escape no; nothing else is taken.
    void Ask(const std::string& text, std::function<void()> yes, std::function<void()> no);
    void Answer(bool yes);
    void Play();
    bool CurrentLevelPlayable();
    void CheckLevel();
    void PollCheck();
    void Detach();   // hides, giving back or releasing the display
    void Save();
    void ApplyToCell(int column, int row, bool clear);
    void ShowPicture();
    void Say(const std::string& text) { status_ = text; }
    void Changed() { dirty_ = true; }

    void DrawGrid(TDDCanvas& canvas);
    void DrawPalette(TDDCanvas& canvas);
    void DrawTexts(TDDCanvas& canvas);
    void DrawStatus(TDDCanvas& canvas, const std::string& text, TColor colour);
    void DrawKeys(TDDCanvas& canvas);
    void DrawGridLines(TDDCanvas& canvas);
    void BlitArt(int x, int y, char brick);
    void BlitDrop(const TRect& box, char bonus);
    // The checks run again only when the set changed, not on every frame.
    const std::vector<editor::CellFault>& Faults();

    editor::EditedSet set_;
    std::string path_;
    int chosen_ = 0;
    int cursorColumn_ = 0, cursorRow_ = 0;
    bool dragging_ = false, clearing_ = false;
    bool control_ = false;          // the Ctrl key came just before
    bool askedToLeave_ = false;     // Escape once with unsaved work
    bool readOnly_ = false;         // the file did not read whole: saving over it asks first
    bool askedToReplace_ = false;   // Ctrl+S once over a file not read whole
    bool showKeys_ = false;         // F1
    bool playing_ = false;          // a level of the set is being played (the editor hidden)
    std::vector<std::string> shownStatus_;   // the status line's lines as last drawn
    struct Question {
        std::string text;
        std::function<void()> yes, no;
    };
    std::optional<Question> question_;
    enum class Typing { None, Name, Author, Title } typing_ = Typing::None;
    std::string typed_;
    std::string status_;
    int shownPicture_ = 0;
    bool dirty_ = true;   // a frame is drawn only after something changed
    editor::SetContents checked_;
    std::vector<editor::CellFault> faults_;
    bool checkedOnce_ = false;

    IDirectDraw* dd_ = nullptr;
    bool ownDisplay_ = true;   // the editor made dd_ and releases it
    IDirectDrawSurface* primary_ = nullptr;
    IDirectDrawSurface* back_ = nullptr;
    IDirectDrawSurface* sprites_ = nullptr;
    IDirectDrawSurface* picture_ = nullptr;
    IDirectDrawPalette* palette_ = nullptr;
    std::function<void(bool&)> previousIdle_;
    editor::LevelCheck check_;
    TTimer checkTimer_;
    int checkedLevel_ = 0;   // from 1
};
