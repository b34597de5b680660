/*
 * Gives tests their input files and undoes what they change around them. The scratch folder, the
 * current folder and an environment variable are each held by an object whose destructor removes
 * or restores it. File system errors are ignored there, because an exception leaving a destructor
 * would end the program.
 */
#include "TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace ostrel::test {

std::filesystem::path ExamplesDir() { return OSTREL_EXAMPLES_DIR; }

std::string Example(std::string_view name) { return (ExamplesDir() / name).string(); }

std::string SlowLoadingSchema(int types) {
    std::string text = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='r'/>\n";
    for (int i = 0; i < types; ++i) {
        const std::string n = std::to_string(i);
        text += "<xs:complexType name='t" + n + "'><xs:sequence><xs:element name='a" + n +
                "' type='xs:string'/><xs:element name='b" + n +
                "' type='xs:int' minOccurs='0'/></xs:sequence><xs:attribute name='c' type='xs:token'/>"
                "</xs:complexType>\n";
    }
    return text + "</xs:schema>";
}

ScratchDir::ScratchDir() {
    // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the real
    // folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Gives back owner access that a test may have taken away, without which the folder could not
    // be emptied.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::PathOf(std::string_view name) const { return (path_ / name).string(); }

std::string ScratchDir::Write(std::string_view name, std::string_view content) const {
    const std::string full = PathOf(name);
    // Lets a name such as "a/b.xsd" be written without making "a" first.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + full);
    return full;
}

InFolder::InFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

InFolder::~InFolder() {
    std::error_code ignored;
    std::filesystem::current_path(before_, ignored);
}

EnvironmentSetting::EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv can invalidate the pointer. A variable that was not
    // set leaves before_ empty, which tells the destructor to unset it rather than set it to an
    // empty text.
    if (const char* was = std::getenv(name)) before_ = was;
    ::setenv(name, value.c_str(), 1);
}

EnvironmentSetting::~EnvironmentSetting() {
    if (before_) ::setenv(name_, before_->c_str(), 1);
    else ::unsetenv(name_);
}

}  // namespace ostrel::test
