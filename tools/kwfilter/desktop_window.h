// The dialogs as windows on the desktop, for the commands that open them for a person.
#pragma once

namespace desktopwin {

// Makes DoModal show real windows. False, after saying why on standard error, when this
// program was built without the desktop front or no display can be opened.
bool OpenDesktop(const char* command);

} // namespace desktopwin
