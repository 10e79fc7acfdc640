// An association's program field split as an Exec line, for any field: no
// fault, a program word always, the file in exactly one place or more (as
// the codes place it, else last), and the same split every time.
#include <cstdint>
#include <string>

#include "assoc/launcher.h"
#include "fuzz/fuzzdrive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDrive drive({"DOCS", "A/x y"});
    const std::string field(reinterpret_cast<const char*>(data), size);
    const std::string file = "C:\\DOCS\\my doc.txt";
    const std::string linuxFile = drive.path("DOCS/my doc.txt");
    LAUNCH launch;
    std::string error;
    if (!SplitProgramField(field, file, &launch, &error)) {
        if (error.empty())
            FuzzFail("refused without a reason");
        return 0;
    }
    if (launch.program.empty())
        FuzzFail("no program word");
    bool placed = false;
    for (const std::string& arg : launch.arguments)
        placed = placed || arg == file || arg.find(linuxFile) != std::string::npos;
    if (!placed)
        FuzzFail("the file reaches the program nowhere");
    if (field.find('%') == std::string::npos && launch.arguments.back() != linuxFile && launch.arguments.back() != file)
        FuzzFail("without a code the file is not the last argument");

    LAUNCH again;
    std::string againError;
    if (!SplitProgramField(field, file, &again, &againError) || again.program != launch.program
        || again.arguments != launch.arguments)
        FuzzFail("the same field split twice differently");
    return 0;
}
