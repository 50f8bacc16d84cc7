// The menu items whose commands live in other parts of the kernel. Each
// function is the one place where its item reaches its command: the pull-downs call
// it when the item is chosen, and until the command exists it does nothing.
//
// Copy, Delete and Change directory are not here: the main screen starts them too
// (Alt+C, Del, Tab), and menu and key share the key dispatch's slot for each.
#pragma once

// Files menu.
void MenuMoveFiles();         // (M)ove: move the target files
void MenuRenameFiles();       // (R)ename: rename the target files
void MenuChangeAttributes();  // Modify (A)ttributes of the target files
void MenuCompareFiles();      // C(o)mpare the target files with another directory

// Directories menu.
void MenuMakeDirectory();      // (N)ew directory
void MenuRenameDirectory();    // (R)ename a directory
void MenuDeleteDirectory();    // (D)elete a directory (an empty one)
void MenuDeleteTree();         // Delete a (T)ree with all its files and subdirectories
void MenuShowDirectoryTree();  // (V)iew tree

// Drive menu.
void MenuSwitchDrive();   // (C)hange drive, then the panel read afresh
void MenuShowDriveInfo(); // (I)nformations: the drive's total and free space

// Display menu.
void MenuAskFilter();         // (F)ilter: a new file pattern, then the panel read afresh
void MenuChooseSortType();    // (S)ort: a new order (the command refreshes the panel)
void MenuChooseDateOrSize();  // (D)ate/Size: what the entry lines show

// Macro menu.
void MenuViewFiles();  // (T)ext Viewer: the target files one after another
