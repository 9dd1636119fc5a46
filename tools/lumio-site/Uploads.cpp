/*
 * Builds the upload form page, the result pages and the busy page from one shared head, and stores
 * accepted pictures. store() first checks the picture's size and its leading bytes. Then, under
 * the mutex, it counts the lines of uploads.txt to pick the next number, writes the picture as
 * uploads/<YYYYMM>/u<number>.<ext>, and appends one tab-separated line with the picture's texts.
 * The pages are fixed strings; only store() touches the disk.
 */
#include "tools/lumio-site/Uploads.h"

#include "tools/lumio-site/Pictures.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

namespace fs = std::filesystem;

namespace site {

namespace {

// One line per upload in a tab-separated file.
std::string oneLine(std::string text)
{
    // Tabs and line breaks in the sender's texts become spaces, so each field keeps its column and
    // each upload keeps its single line.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// Formats the current local time; the 32-byte buffer holds both formats used here, the longest
// being 19 characters ("%Y-%m-%d %H:%M:%S").
std::string now(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

const char* PageHead = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>上传表情</title>"
                       "<style>body{font:14px sans-serif;color:#4a5a10;background:#f6fbe6}"
                       "label{display:block;margin:6px 0}</style></head><body>\n";

} // namespace

Uploads::Uploads(fs::path dataFolder) : m_folder(std::move(dataFolder)) {}

// The form's own texts must not contain the two result words: the programs look for them on
// every page the form's browser loads.
std::string Uploads::formPage()
{
    return std::string(PageHead)
        + "<h3>分享表情</h3>\n"
          "<form action=\"index.asp\" method=\"post\" enctype=\"multipart/form-data\">\n"
          "<label>图片 <input type=\"file\" name=\"picfile\" accept=\".gif,.jpg,.jpeg,.bmp\"></label>\n"
          "<label>图片路径 <input type=\"text\" name=\"file1\" size=\"40\"></label>\n"
          "<label>名称 <input type=\"text\" name=\"file2\" maxlength=\"10\"></label>\n"
          "<label>分类 <input type=\"text\" name=\"file3\" maxlength=\"10\"></label>\n"
          "<label>说明 <input type=\"text\" name=\"file4\" maxlength=\"20\"></label>\n"
          "<input type=\"submit\" value=\"上传\">\n"
          "</form>\n<p>仅支持 GIF JPG JPEG BMP格式，图片不超过200K。</p>\n</body></html>\n";
}

std::string Uploads::resultPage(bool stored)
{
    return std::string(PageHead) + (stored ? "<p>上传成功</p>\n<p>谢谢您的分享，表情审核后即可更新。</p>\n"
                                           : "<p>上传失败</p>\n<p>请选择不超过200K的 GIF、JPG 或 BMP 图片。</p>\n")
        + "<p><a href=\"index.asp\">返回</a></p>\n</body></html>\n";
}

std::string Uploads::busyPage()
{
    return std::string(PageHead) + "<p>服务器正忙，请稍后再试。</p>\n</body></html>\n";
}

bool Uploads::store(const UploadForm& form)
{
    const PictureKind kind = sniffPicture(form.picture);
    // An empty picture, one over 204800 bytes, or one of no known kind is rejected before anything
    // is written; exactly 204800 bytes passes.
    if (form.picture.empty() || form.picture.size() > MaxUploadBytes || kind == PictureKind::None)
        return false;

    // The lock spans counting, writing and appending, so two concurrent uploads cannot take the
    // same number.
    std::lock_guard lock(m_mutex);
    std::error_code error;
    const fs::path listFile = m_folder / "uploads.txt";
    // The number is the existing line count plus one: no list file gives u1, and three lines give
    // u4.
    int number = 1;
    {
        std::ifstream in(listFile);
        std::string line;
        while (std::getline(in, line))
            ++number;
    }
    const std::string month = now("%Y%m");
    const fs::path folder = m_folder / "uploads" / month;
    // Errors here are kept in error and not checked; a folder that cannot be made shows up as the
    // write below failing.
    fs::create_directories(folder, error);
    const std::string name = "u" + std::to_string(number) + "." + extensionOf(kind);
    {
        // trunc means an existing file with the same name is overwritten.
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(form.picture.data(), static_cast<std::streamsize>(form.picture.size()));
        // On a failed write, no line is appended, so the upload does not count toward later
        // numbers.
        if (!out)
            return false;
    }
    std::ofstream list(listFile, std::ios::app);
    // The columns are number, time, month/file path, byte count, file1 to file4, and the sender's
    // file name.
    list << number << '\t' << now("%Y-%m-%d %H:%M:%S") << '\t' << month << '/' << name << '\t'
         << form.picture.size() << '\t' << oneLine(form.file1) << '\t' << oneLine(form.file2) << '\t'
         << oneLine(form.file3) << '\t' << oneLine(form.file4) << '\t' << oneLine(form.pictureName) << '\n';
    // The result reflects whether the appended line was written without a stream error.
    return static_cast<bool>(list);
}

} // namespace site
