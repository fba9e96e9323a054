#include "engine/platform/SettingsFile.h"

#include <pugixml.hpp>

namespace engine {
namespace {

constexpr const char* kRootName = "settings";
constexpr const char* kEntryName = "value";
// Escapes only: no whitespace conversion or end-of-line normalisation, so attribute text
// reads back exactly as it was written.
constexpr unsigned kParseOptions = pugi::parse_escapes;

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

bool parseSettings(const uint8_t* data, size_t size, std::map<std::string, std::string>* outValues,
                   std::string* outError) {
    outValues->clear();
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(data, size, kParseOptions, pugi::encoding_utf8);
    if (!result) {
        *outError = result.description();
        return false;
    }
    pugi::xml_node root = doc.child(kRootName);
    if (!root) {
        *outError = "no settings element";
        return false;
    }
    for (pugi::xml_node entry : root.children(kEntryName)) {
        pugi::xml_attribute key = entry.attribute("key");
        if (!key) continue;
        outValues->emplace(key.value(), entry.attribute("v").value());
    }
    return true;
}

std::string formatSettings(const std::map<std::string, std::string>& values) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRootName);
    for (const auto& [key, value] : values) {
        pugi::xml_node entry = root.append_child(kEntryName);
        entry.append_attribute("key") = key.c_str();
        entry.append_attribute("v") = value.c_str();
    }
    StringWriter writer;
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return writer.text;
}

}  // namespace engine
