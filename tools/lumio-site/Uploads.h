#pragma once
// The upload page: the form the programs drive, and the received pictures.
//
// Received pictures wait in .site/uploads/YYYYMM/ with their texts in .site/uploads.txt; they
// are not published in the feed until someone moves them into the catalogue.

#include <filesystem>
#include <mutex>
#include <string>

namespace site {

// Pictures above this are answered with the failure page.
constexpr std::size_t MaxUploadBytes = 200 * 1024;

struct UploadForm {
    std::string file1;  // the picture's path on the sender's computer
    std::string file2;  // name
    std::string file3;  // category, free text
    std::string file4;  // further text
    std::string picture;  // the chosen file's bytes; empty when none was sent
    std::string pictureName;
};

class Uploads {
public:
    explicit Uploads(std::filesystem::path dataFolder);

    static std::string formPage();
    static std::string resultPage(bool stored);
    // A reply with neither result word, as a site in trouble might give.
    static std::string busyPage();

    // Stores a valid picture with its texts; false (nothing stored) when the picture is missing,
    // too large or not a GIF, JPEG or BMP by its content.
    bool store(const UploadForm& form);

private:
    std::filesystem::path m_folder;
    std::mutex m_mutex;
};

} // namespace site
