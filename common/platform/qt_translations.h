#pragma once
// Qt's own texts (the buttons of message boxes, the file, folder and print
// dialogs) in the program's language: Qt's Spanish translations, read from
// Qt's translations folder, are installed into the running application,
// with the few texts of those dialogs that they lack (the file dialogs'
// "Folder" type) given in Spanish.

namespace platform {

// Installs Qt's Spanish translations once per application; true when they
// were found and installed (false, and the dialogs stay in English, when the
// translation files are missing).
bool LoadQtTranslations();

}  // namespace platform
