// Qt's own texts that its Russian translation lacks, as the standard dialogs show them:
// the type column of the file dialog says "Folder" and "Drive" in English while every
// other word of it is Russian.
#pragma once

// Installs a translator of our own for those texts, after Qt's (a translator installed
// later is asked first), once for the process; it answers nothing else, so Qt's own
// translation keeps every text it has.
void InstallQtRussianTexts();
