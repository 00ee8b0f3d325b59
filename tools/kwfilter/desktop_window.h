// The dialogs as windows on the desktop, for the commands that open them for a person.
#pragma once

namespace desktopwin {

// Makes DoModal show real windows. False, after saying why on standard error, when this
// program was built without the desktop front or no display can be opened.
bool OpenDesktop(const char* command);

// The design browser on a folder or archive (key: the archive's key, or nullptr); prints the
// chosen design's path. The exit status: 0 chosen, 1 cancelled or no window possible.
int BrowseWindow(const char* path, const char* key);

} // namespace desktopwin
