// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the Moodle XML files of tests/support/MoodleXmlCases.h into a folder, one NAME.xml
// each, and lists their names: make_xml_cases FOLDER
#include "support/MoodleXmlCases.h"

#include <cstdio>
#include <fstream>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_xml_cases FOLDER\n");
        return 2;
    }
    for (const quenlark::test::TMoodleXmlCase &file : quenlark::test::MoodleXmlCases()) {
        std::ofstream out(std::string(argv[1]) + "/" + file.Name + ".xml", std::ios::binary);
        out.write(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
        if (!out.flush())
            return 1;
        std::printf("%s\n", file.Name.c_str());
    }
    return 0;
}
