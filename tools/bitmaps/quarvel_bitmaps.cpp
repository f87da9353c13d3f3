// Makes the editor's bitmaps, or checks committed ones against what it would make.
//   quarvel_bitmaps <font folder> <output folder>
//   quarvel_bitmaps --check <font folder> <folder>

#include "tools/bitmaps/Artwork.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Font rasterisers of other versions may move edges slightly; anything more is a change.
bool matches(const artwork::Picture& picture, const std::string& folder) {
    const std::string path = folder + "/" + picture.fileName;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> committed;
    if (!artwork::readPng(path, width, height, committed)) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    if (width != picture.width || height != picture.height) {
        std::cerr << path << ": " << width << "x" << height << ", expected " << picture.width << "x" << picture.height
                  << "\n";
        return false;
    }
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < committed.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(committed[i + c] - picture.rgba[i + c]));
        if (worst > 2) ++differing;
        largest = std::max(largest, worst);
    }
    const std::size_t pixels = committed.size() / 4;
    if (differing * 200 > pixels || largest > 96) {
        std::cerr << path << ": " << differing << " of " << pixels << " pixels differ (largest difference " << largest
                  << "); run the target quarvel_update_bitmaps\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The argument count is tested first, so argv[1] is known to exist when it is compared.
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (!check && argc != 3) {
        std::cerr << "usage: quarvel_bitmaps [--check] <font folder> <folder>\n";
        // Wrong usage exits with 2, failed work with 1.
        return 2;
    }
    const std::string fontFolder = argv[check ? 2 : 1];
    const std::string folder = argv[check ? 3 : 2];

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cerr << "quarvel_bitmaps: FreeType does not start\n";
        return 1;
    }
    int failures = 0;
    try {
        // Both fonts live inside the try block, so they are destroyed before FT_Done_FreeType
        // below, also when an exception leaves the block.
        const artwork::Font regular(library, fontFolder + "/LiberationSans-Regular.ttf");
        const artwork::Font bold(library, fontFolder + "/LiberationSans-Bold.ttf");
        for (const artwork::Picture& picture : artwork::drawAll({regular, bold})) {
            if (check) {
                // A failure is counted and the loop goes on, so one run reports each bad picture.
                if (!matches(picture, folder)) ++failures;
            } else if (!artwork::writePng(folder + "/" + picture.fileName, picture.width, picture.height,
                                          picture.rgba)) {
                std::cerr << "quarvel_bitmaps: cannot write " << folder << "/" << picture.fileName << "\n";
                ++failures;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "quarvel_bitmaps: " << error.what() << "\n";
        ++failures;
    }
    FT_Done_FreeType(library);
    return failures == 0 ? 0 : 1;
}
