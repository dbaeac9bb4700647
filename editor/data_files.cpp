/*
 * Copies each DATA_FILES name into a list that protect_files then takes over.
 */
#include "editor/data_files.h"

#include <string>
#include <vector>

#include "platform/write_file.h"

void protect_data_files() {
    std::vector<std::string> names;
    for (const DataFile& f : DATA_FILES) names.push_back(f.name);
    protect_files(std::move(names));
}
