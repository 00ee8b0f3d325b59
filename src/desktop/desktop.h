// The desktop front of the dialogs: the headless dialog model shown as real windows, which a
// person uses with mouse and keyboard. Each control appears where the model puts it, with
// the model's text, state and (for owner-drawn buttons) the pixels its DrawItem painted;
// what the person does reaches the model as the modal driver's user actions do (UserClick,
// UserType, UserSelect, UserDoubleClick, UserClose), and the windows follow every change of
// the model at once. The model's timers run on the clock and its cursor follows the mouse.
//
// Nothing in the library depends on this: the headless driver stays the default, so tests
// and servers never need a display. A host that shows the dialogs to its users calls
// UseDesktopDialogs once at start-up.
#pragma once

class CWnd;

namespace kwfilter {

// Installs the desktop front as the modal driver: from now on DoModal shows the dialog as a
// window and returns IDOK or IDCANCEL as the person ends it. False, with the driver left as
// it was, when no display can be opened.
bool UseDesktopDialogs();
// Puts back the modal driver that was installed before UseDesktopDialogs.
void UseHeadlessDialogs();
// Shows a top-level window of the model that is not a dialog (a host's frame with its bars,
// such as the colour toolbar) until the person closes it, or the model destroys it. False
// when no display can be opened.
bool ShowDesktopWindow(CWnd& wnd);

} // namespace kwfilter
