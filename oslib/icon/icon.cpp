/*
 * Builds a file's icon from a text file of tool types and, for the program itself, from the
 * shell's arguments. StartupFromShell comes first: it keeps the program's name and KEY=VALUE
 * arguments in file-wide state, which GetDiskObject consults when asked for that same name. The
 * object returned owns its strings, FindToolType hands out pointers into them, and FreeDiskObject
 * ends them together.
 */
#include "oslib/icon/icon.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "oslib/dos/dos.h"

namespace {

std::string l_program_name;
std::vector<std::string> l_shell_tool_types;
WBArg l_program_arg;
WBStartup l_startup;

// Owns what the plain DiskObject points to. The object must stay the first member because
// FreeDiskObject casts its address back, and texts must not change once pointers holds the
// addresses of its strings.
struct HostDiskObject {
    DiskObject object;
    std::vector<std::string> texts;
    std::vector<STRPTR> pointers;
};

std::string KeyOf(const std::string& tool_type)
{
    size_t eq = tool_type.find('=');
    return eq == std::string::npos ? tool_type : tool_type.substr(0, eq);
}

// A repeated key replaces the older entry in place, case ignored: "WIDTH=640" followed by
// "width=800" leaves the one entry "width=800".
void Merge(std::vector<std::string>& into, const std::string& tool_type)
{
    std::string key = KeyOf(tool_type);
    for (std::string& t : into) {
        if (strcasecmp(KeyOf(t).c_str(), key.c_str()) == 0) {
            t = tool_type;
            return;
        }
    }
    into.push_back(tool_type);
}

}  // namespace

struct DiskObject* GetDiskObject(CONST_STRPTR name)
{
    if (name == nullptr || name[0] == 0)
        return nullptr;
    // CurrentDir hands back the previous lock, so swapping in 0 and back again reads the current
    // folder without changing it.
    BPTR folder = CurrentDir(0);
    CurrentDir(folder);
    std::string path = folder != 0 ? osl::LockPath(folder) : "";
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    path += ".tooltypes";
    // The program's own icon needs no file: it can consist of shell arguments alone, and these are
    // merged last so that they win.
    bool own = !l_program_name.empty() && l_program_name == name;
    std::vector<std::string> tool_types;
    FILE* f = std::fopen(path.c_str(), "r");
    if (f != nullptr) {
        char line[1024];
        while (std::fgets(line, sizeof line, f) != nullptr) {
            std::string t = line;
            while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
                t.pop_back();
            if (!t.empty() && t[0] != '#' && t[0] != ';')
                Merge(tool_types, t);
        }
        std::fclose(f);
    } else if (!own) {
        return nullptr;
    }
    if (own) {
        for (const std::string& t : l_shell_tool_types)
            Merge(tool_types, t);
    }
    HostDiskObject* object = new HostDiskObject();
    object->texts = tool_types;
    for (std::string& t : object->texts)
        object->pointers.push_back(&t[0]);
    object->pointers.push_back(nullptr);
    object->object.do_ToolTypes = object->pointers.data();
    return &object->object;
}

void FreeDiskObject(struct DiskObject* object)
{
    delete reinterpret_cast<HostDiskObject*>(object);
}

STRPTR FindToolType(STRPTR* tool_types, CONST_STRPTR name)
{
    if (tool_types == nullptr || name == nullptr)
        return nullptr;
    size_t n = std::strlen(name);
    for (; *tool_types != nullptr; ++tool_types) {
        STRPTR t = *tool_types;
        if (strncasecmp(t, name, n) != 0)
            continue;
        // The character after the match decides, so the name "WIN" does not find "WINDOW=1"; for
        // "WIN=1" the result points at the "1".
        if (t[n] == '=')
            return t + n + 1;
        if (t[n] == 0)
            return t + n;
    }
    return nullptr;
}

namespace osl {

struct WBStartup* StartupFromShell(int argc, char** argv)
{
    l_shell_tool_types.clear();
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && std::strchr(argv[i], '=') != nullptr && argv[i][0] != '=')
            Merge(l_shell_tool_types, argv[i]);
    }
    const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    const char* slash = std::strrchr(program, '/');
    l_program_name = slash != nullptr ? slash + 1 : program;
    l_program_arg.wa_Lock = GetProgramDir();
    l_program_arg.wa_Name = &l_program_name[0];
    l_startup.sm_NumArgs = 1;
    l_startup.sm_ArgList = &l_program_arg;
    return &l_startup;
}

}  // namespace osl
