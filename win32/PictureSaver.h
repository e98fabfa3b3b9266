#pragma once

#include <string>

class COrvindelDoc;

// Writes the picture to the file at `path` (UTF-8) and returns why it could
// not; an empty text is success. The bytes go to a temporary file beside it
// that then takes the file's place, so that a failure leaves the old file as
// it was; where the folder refuses the temporary file, the file is written in
// place. A folder is refused before anything is written.
std::string SavePictureFile(COrvindelDoc& document, const std::string& path);
