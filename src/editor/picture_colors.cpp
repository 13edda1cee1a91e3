// picture_colors.cpp — the file read whole (a FIFO or device never opened), sampled by the decoder, clustered.
#include "editor/picture_colors.h"

#include "platform/files.h"
#include "platform/picture_decode.h"

bool ReadPictureColors(const std::string& path, ColorMapEntry colors[PictureColorCount], std::string& why) {
    std::string bytes;
    const FileResult read = ReadWholeFile(path, MaxPictureFileBytes, bytes);
    if (read == FileResult::NotFound) why = "no such file";
    else if (read == FileResult::NotAFile) why = "not a regular file";
    else if (read == FileResult::TooLarge) why = PictureProblemText(PictureProblem::TooLarge);
    else if (read != FileResult::Ok) why = FileFailureReason();
    // One exit for every read failure, with why already filled in above, so the decoder only ever
    // sees a completely read file.
    if (read != FileResult::Ok) return false;
    PictureSample sample;
    const PictureProblem problem = SamplePicture(bytes, sample);
    if (problem != PictureProblem::None) {
        why = PictureProblemText(problem);
        return false;
    }
    return FindPictureColors(sample.Rgb, colors);
}

// Shifts from the array's base 0 to entry numbers: colors[0] becomes ColorMap[1], and the unused
// slot 0 is not touched. Whole entries are copied, so each Filter is replaced along with its
// colour.
void TakePictureColors(const ColorMapEntry colors[PictureColorCount]) {
    for (int n = 1; n <= PictureColorCount; ++n) TextureParams.ColorMap[n] = colors[n - 1];
}
