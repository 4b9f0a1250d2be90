// The window back end: the tables it installs, and their removal when it closes.
#include "platform/window/WindowBackEnd.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/InputMapping.h"
#include "platform/audio/AudioOutput.h"
#include "platform/drawing/ScreenBackEnd.h"
#include "platform/forms/LoopBackEnd.h"
#include "platform/mapping/MappingOutputs.h"
#include "platform/widgets/WidgetRenderer.h"
#include "platform/window/Controllers.h"
#include "platform/window/Events.h"
#include "platform/window/FrontBuffer.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Presenter.h"
#include "platform/window/Window.h"

// The tables go in before the window opens. A false return leaves them installed, and the window
// too when only OnADesktop refused; StopWindowBackEnd undoes both.
bool StartWindowBackEnd(std::string* failure) {
    InstallLoopBackEnd(LoopBackEnd{PumpWindowEvents, RepaintWidgetForm, WaitForWindowInput});
    InstallScreenBackEnd(ScreenBackEnd{PresentFrontBuffer, PaceWindowFrame, ShowDesktopForBox, ForgetFrontBuffer,
                                       ReleaseFrontBuffer});
    InstallMessageBoxShower(ShowWindowMessageBox);
    InstallMappingOutputs(MappingOutputs{WarpSystemPointer, RumbleControllers});
    ChooseDeviceAudio(true);
    if (!OpenMainWindow(failure)) {
        // Opening fails before a renderer exists, so this installs null.
        InstallWindowRenderer(MainRenderer());
        return false;
    }
    StartControllers();
    InstallWindowRenderer(MainRenderer());
    // Asked last, because the driver SDL fell back on is known only once its video has started.
    return OnADesktop(failure);
}

// CloseMainWindow destroys the renderer, so the widgets' pointer to it is cleared right after; the
// empty tables then replace the window's functions.
void StopWindowBackEnd() {
    StopControllers();
    ForgetWindowEvents();
    CloseMainWindow();
    InstallWindowRenderer(nullptr);
    InstallLoopBackEnd(LoopBackEnd{});
    InstallScreenBackEnd(ScreenBackEnd{});
    InstallMessageBoxShower(nullptr);
    InstallMappingOutputs(MappingOutputs{});
    ChooseDeviceAudio(false);
}

void QuitSdl() {
    IMG_Quit();
    // SDL_WasInit(0) gives the mask of all running subsystems; at zero there is nothing to quit.
    if (SDL_WasInit(0)) SDL_Quit();
}
