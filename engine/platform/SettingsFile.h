#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace engine {

// The text form of the stored settings:
//   <?xml version="1.0"?>
//   <settings>
//     <value key="LanguageType" v="1" />
//   </settings>
// Keys and values are attributes and are read back exactly (whitespace included). Entries
// without a key are skipped; of two entries with one key the first wins.

// False (with the parser's reason in `outError`) when the bytes are not such a document.
// `outValues` then holds the entries that were read whole before the fault (a file cut off
// mid-write keeps every entry before the cut); an entry whose attributes the fault may have
// cut short is left out.
bool parseSettings(const uint8_t* data, size_t size, std::map<std::string, std::string>* outValues,
                   std::string* outError);
std::string formatSettings(const std::map<std::string, std::string>& values);

}  // namespace engine
