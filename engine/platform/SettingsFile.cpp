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

// The faults the parser reports only after the last start tag it met was complete; any other
// fault may have struck inside that tag, so its attributes may be cut short.
bool faultAfterLastStartTag(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_end_element_mismatch:
        case pugi::status_bad_end_element:
        case pugi::status_bad_pcdata:
        case pugi::status_bad_cdata:
        case pugi::status_bad_comment:
        case pugi::status_bad_pi:
        case pugi::status_bad_doctype:
        case pugi::status_unrecognized_tag:
            return true;
        default:
            return false;
    }
}

// The node the parser made last: the deepest last child.
pugi::xml_node lastInDocumentOrder(const pugi::xml_document& doc) {
    pugi::xml_node node = doc;
    while (node.last_child()) node = node.last_child();
    return node;
}

}  // namespace

bool parseSettings(const uint8_t* data, size_t size, std::map<std::string, std::string>* outValues,
                   std::string* outError) {
    outValues->clear();
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(data, size, kParseOptions, pugi::encoding_utf8);
    pugi::xml_node root = doc.child(kRootName);
    if (result && !root) {
        *outError = "no settings element";
        return false;
    }
    // After a fault the tree holds what came before it; the entry in doubt is the one whose
    // start tag the fault may have interrupted.
    pugi::xml_node inDoubt;
    if (!result) {
        *outError = result.description();
        if (!faultAfterLastStartTag(result.status)) inDoubt = lastInDocumentOrder(doc);
    }
    for (pugi::xml_node entry : root.children(kEntryName)) {
        if (entry == inDoubt) continue;
        pugi::xml_attribute key = entry.attribute("key");
        if (!key) continue;
        outValues->emplace(key.value(), entry.attribute("v").value());
    }
    return static_cast<bool>(result);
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
