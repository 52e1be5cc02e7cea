/*
 * Turns the catalogue text into a list of entries and looks them up by id hash. Initialize runs a
 * ResourceParser over the file; its element callbacks track the current group, collect parameters
 * and pass each item to CreateEntry and Add. The factory table decides an entry's class at that
 * moment, so types have to be registered before the reading. Sleep, WakeUp and PurgeUnused then
 * walk the same list and leave the payload work to the entries.
 */
#include "engine/core/Resources.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/Crypt.h"
#include "engine/core/Hash.h"
#include "engine/media/OpenGLES.h"

namespace QM {

namespace {

// Hashed at compile time so that the names can be case labels; two names with equal hashes in one
// switch would not compile.
constexpr uint32_t kHashRes = GenerateHashFromString("res");
constexpr uint32_t kHashTextures = GenerateHashFromString("textures");
constexpr uint32_t kHashMusic = GenerateHashFromString("music");
constexpr uint32_t kHashSounds = GenerateHashFromString("sounds");
constexpr uint32_t kHashFonts = GenerateHashFromString("fonts");
constexpr uint32_t kHashModels = GenerateHashFromString("models");
constexpr uint32_t kHashMovies = GenerateHashFromString("movies");
constexpr uint32_t kHashParam = GenerateHashFromString("param");
constexpr uint32_t kHashItem = GenerateHashFromString("item");
constexpr uint32_t kHashDesignedFor = GenerateHashFromString("designed_for");
constexpr uint32_t kHashDownScale = GenerateHashFromString("down_scale");

const char* const l_catalogue_name = "res.xml";

// The group an element name opens, or ResourceType_None.
ResourceType GroupOf(uint32_t hash)
{
    switch (hash) {
    case kHashTextures: return ResourceType_Texture2D;
    case kHashMusic: return ResourceType_Song;
    case kHashSounds: return ResourceType_Sound;
    case kHashFonts: return ResourceType_Font;
    case kHashModels: return ResourceType_Model;
    case kHashMovies: return ResourceType_Movie;
    default: return ResourceType_None;
    }
}

bool IsGroupType(int type)
{
    // Both end markers are excluded, so a type that passes is a valid index into the factory
    // table.
    return type > ResourceType_None && type < ResourceType_Count;
}

// The limited hash reads a count of 0 as "no limit", so an empty stretch is
// hashed as the empty text.
uint32_t HashOfFirst(const char* text, unsigned int n)
{
    return n > 0 ? GenerateHashFromString(text, n) : GenerateHashFromString("");
}

// Whether the text ends like a scrambled container: such a text must
// unscramble, while plain text is read as it is.
bool HasScrambledTrailer(const TString& text)
{
    unsigned int n = unsigned(std::strlen(text_crypt_header));
    // The last character of the header is not compared, so a text that differs only there still
    // counts as scrambled.
    return text.Length() > n && std::memcmp(text.c_str() + text.Length() - n, text_crypt_header, n - 1) == 0;
}

// One decimal number as "%d" reads it (blanks, a sign, digits), kept within
// int; false when no digit follows.
bool ReadInt(const char*& p, int& value)
{
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = end;
    // long may be wider than int, so the value is clamped. p has moved past the digits: after 960
    // in "960,640" it stands on the comma.
    value = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : int(n);
    return true;
}

}  // namespace

Resource::Resource(ResourceType type, uint32_t id, const char* name, PathID root) : type(type), id(id)
{
    TString file(name);
    // "Logo.PNG" becomes "logo.png", while "gfx/Logo.png" keeps its case because it names a
    // folder.
    if (!file.IsEmpty() && std::strchr(file.c_str(), '/') == nullptr)
        qm2_strlwr(file.Data());
    // The unsigned cast turns a negative root into a huge number, so one comparison catches both
    // ends of the range; such a root falls back to PATH_FULL.
    full_path.Set(PathBuilder::Access().Root(unsigned(root) < PATH_COUNT ? root : PATH_FULL));
    full_path.Concat(file);
}

Resource::~Resource()
{
    // Gives up only the catalogue's reference: a payload that somebody else holds outlives its
    // entry.
    if (payload != nullptr)
        payload->Release();
}

bool Resource::Exists() const
{
    return ExistsFile(full_path.c_str());
}

const ResourceParameter* Resource::FindParameter(uint32_t name_hash) const
{
    for (const ResourceParameter& p : parameters) {
        // Hash 0 marks free slots, so asking for 0 finds nothing instead of the first empty slot.
        if (p.name_hash != 0 && p.name_hash == name_hash)
            return &p;
    }
    return nullptr;
}

Resources& Resources::Access()
{
    static Resources l_resources;
    return l_resources;
}

Resources::Resources() = default;

Resources::~Resources() = default;

void Resources::RegisterFactory(ResourceType type, ResourceFactory factory)
{
    if (IsGroupType(type))
        factories[type] = factory;
}

Resource* Resources::CreateEntry(ResourceType type, uint32_t id, const char* name, PathID root) const
{
    if (!IsGroupType(type))
        return nullptr;
    // The factory is read now and not kept in the entry, so registering a type later does not
    // change entries that already exist.
    if (factories[type] != nullptr)
        return factories[type](id, name, root);
    return new Resource_NoPayload(type, id, name, root);
}

bool Resources::Initialize()
{
    if (initialized)
        return loaded;
    // Clear also resets the initialized flag, so the flag is set after it. Entries installed
    // before the first Initialize are lost here; external files have to be installed afterwards.
    Clear();
    initialized = true;
    const char* path = PathBuilder::Access().BuildCPath(l_catalogue_name, PATH_RESOURCES);
    ResourceParser parser(*this);
    // initialized is already true, so a failed reading is not repeated on the next call. Entries
    // added before the failure stay in the list.
    loaded = path != nullptr && parser.ProcessFile(path);
    return loaded;
}

Resource* Resources::Find(uint32_t id, ResourceType type) const
{
    // Scans in the order of adding, so the earlier of two entries with the same id and type hides
    // the later one. The same id may serve in different groups when the caller names the type.
    for (Resource* entry : entries) {
        if (entry->id == id && (type == ResourceType_None || entry->type == type))
            return entry;
    }
    return nullptr;
}

void Resources::PurgeUnused()
{
    for (Resource* entry : entries)
        entry->PurgeIfUnused();
}

void Resources::Sleep()
{
    // Purging first deletes the payloads nobody holds, so WakeUp does not have to rebuild them.
    PurgeUnused();
    for (Resource* entry : entries)
        entry->Sleep();
}

bool Resources::WakeUp()
{
    bool all = true;
    for (Resource* entry : entries) {
        // A failure is noted but does not end the loop, so one broken file does not keep the
        // others asleep.
        if (!entry->WakeUp())
            all = false;
    }
    return all;
}

void Resources::Clear()
{
    // The factories are left registered, so a following Initialize builds the same entry classes
    // again.
    entries.Clear();
    initialized = false;
    loaded = false;
}

bool Resources::InstallExternalResource(const char* name, const char* path, ResourceType type)
{
    if (name == nullptr || path == nullptr || !IsGroupType(type))
        return false;
    uint32_t id = GenerateHashFromString(name);
    // Searched without a type, so an id used in any group blocks the new file.
    if (Find(id) != nullptr || !ExistsFile(path))
        return false;
    return Add(CreateEntry(type, id, path, PATH_FULL));
}

bool Resources::Add(Resource* entry)
{
    if (entry == nullptr)
        return false;
    if (entries.Add(entry) == 0) {
        delete entry;
        return false;
    }
    return true;
}

ResourceParser::ResourceParser(Resources& owner) : owner(owner) {}

ResourceParser::~ResourceParser() = default;

bool ResourceParser::ProcessFile(const char* path)
{
    if (path == nullptr)
        return false;
    // The file's text by the engine's text-file rules (a leading 4-byte mark
    // selects one character per 4-byte unit).
    TString text;
    if (!text.LoadFromFile(path))
        return false;
    if (HasScrambledTrailer(text) && !TextCrypt::DeCrypt(text))
        return false;
    return Process(text);
}

bool ResourceParser::Process(const TString& text)
{
    // Resets everything an earlier text may have left, so one parser can read several texts. The
    // catalogue is not emptied: new entries join those already there.
    current_type = ResourceType_None;
    open_item = nullptr;
    skipping_item = false;
    saw_root = false;
    document_ended = false;
    ClearGroupParameters();
    Parse(text.c_str());
    // The reader forgives anything; a catalogue is whole when its "res"
    // element was read and the document closed.
    return saw_root && document_ended;
}

bool ResourceParser::DoStartElement(const TString& name, const StringPairs& attributes)
{
    uint32_t hash = GenerateHashFromString(name.c_str());
    const TString& value = attributes.ValueByNameI("value", 5);
    // Conditional blocks open even inside a block that does not hold (they
    // are false there), so that each end tag closes its own block.
    if (CheckForOSTagStart(hash, value) || !ConditionHolds())
        return true;

    switch (hash) {
    case kHashRes:
        ResetConditionLevel();
        saw_root = true;
        break;
    case kHashParam:
        // The items left out have no open_item, so without this test their parameters would land
        // in the group's slots and reach the following items.
        if (!skipping_item)
            SetParam(GenerateHashFromString(attributes.ValueByNameI("id", 2).c_str()), value);
        break;
    case kHashItem:
        AddItem(attributes, value);
        break;
    case kHashDesignedFor:
        if (current_type == ResourceType_Texture2D && !skipping_item)
            DesignedFor(value);
        break;
    default:
        // An unknown element leaves the current group as it is, so items nested inside it still
        // belong to that group.
        if (ResourceType group = GroupOf(hash))
            current_type = group;
        break;
    }
    return true;
}

bool ResourceParser::DoEndElement(const TString& name)
{
    uint32_t hash = GenerateHashFromString(name.c_str());
    if (CheckForOSTagEnd(hash) || !ConditionHolds())
        return true;
    if (hash == kHashItem) {
        open_item = nullptr;
        skipping_item = false;
    } else if (GroupOf(hash) != ResourceType_None) {
        current_type = ResourceType_None;
        // Keeps the parameters of one group from leaking into the next.
        ClearGroupParameters();
    }
    return true;
}

bool ResourceParser::DoEndDocument()
{
    document_ended = true;
    return true;
}

void ResourceParser::SetParam(uint32_t name_hash, const TString& value)
{
    // Inside an open item the parameter belongs to that item alone; otherwise it goes to the group
    // and is copied into later items. Once all eight slots hold other names, a new name is
    // dropped.
    ResourceParameter* slots = open_item != nullptr ? open_item->parameters : group_parameters;
    // Slots fill from the front, so a name given before sits ahead of the
    // first free slot: a repeated name replaces its value.
    for (unsigned int i = 0; i < resource_parameter_slots; ++i) {
        ResourceParameter& slot = slots[i];
        if (slot.name_hash == name_hash || slot.name_hash == 0) {
            slot.name_hash = name_hash;
            slot.value.Set(value);
            slot.value_hash = GenerateHashFromString(value.c_str());
            return;
        }
    }
}

void ResourceParser::AddItem(const StringPairs& attributes, const TString& value)
{
    if (current_type == ResourceType_None)
        return;
    // Starts in the skipping state, so each early return below leaves the item's parameters
    // ignored; only a successful Add turns it off.
    open_item = nullptr;
    skipping_item = true;
    const TString& id_text = attributes.ValueByNameI("id", 2);
    // Without an id attribute the value up to its dot is hashed: "logo.png" gets the id of "logo".
    uint32_t id = !id_text.IsEmpty() ? GenerateHashFromString(id_text.c_str())
                                     : HashOfFirst(value.c_str(), qm2_charindex(value.c_str(), '.'));
    Resource* entry = owner.CreateEntry(current_type, id, value.c_str(), PATH_RESOURCES);
    if (entry == nullptr)
        return;
    // The catalogue does not own the entry yet, so it is deleted here.
    if (!entry->Exists()) {
        delete entry;
        return;
    }
    // Copied before the item's own parameters are read, so a repeated name replaces the group's
    // value for this item. A group parameter written after the item does not reach it.
    for (unsigned int i = 0; i < resource_parameter_slots && group_parameters[i].name_hash != 0; ++i) {
        entry->parameters[i].name_hash = group_parameters[i].name_hash;
        entry->parameters[i].value_hash = group_parameters[i].value_hash;
        entry->parameters[i].value.Set(group_parameters[i].value);
    }
    // Add has already deleted the entry when it fails, so it must not be touched again.
    if (!owner.Add(entry))
        return;
    open_item = entry;
    skipping_item = false;
}

// "W,H": the size the textures were drawn for. Their down-scaling factor is
// how many times the viewport fits into that size.
void ResourceParser::DesignedFor(const TString& value)
{
    int view_width = 0, view_height = 0;
    GetViewportSize(view_width, view_height);
    int scale = 1;
    // Before the first frame there is no viewport to judge by.
    if (view_width > 0 && view_height > 0) {
        // Starting from the viewport size makes a number that cannot be read count as factor 1:
        // "960" on a 480x320 viewport gives 2 and 1, so the scale is 1.
        int width = view_width, height = view_height;
        const char* p = value.c_str();
        if (ReadInt(p, width) && *p++ == ',')
            ReadInt(p, height);
        // Integer division rounds down and the smaller factor wins: "960,640" on 320x240 gives 3
        // and 2, so 2. A viewport larger than the design in either direction gives 0.
        scale = width / view_width < height / view_height ? width / view_width : height / view_height;
    }
    number_text.Printf("%d", scale);
    // Stored like a written parameter, for the open item or the group. The factor is worked out
    // once during parsing, so a later change of viewport does not alter it.
    SetParam(kHashDownScale, number_text);
}

void ResourceParser::ClearGroupParameters()
{
    for (ResourceParameter& p : group_parameters)
        p.Clear();
}

}  // namespace QM
