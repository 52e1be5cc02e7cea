#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/FileIO.h"
#include "engine/core/QM2String.h"
#include "engine/core/RefCounting.h"
#include "engine/core/SimpleXML.h"

namespace QM {

// The group of "res.xml" a file belongs to, and so the payload type made from it.
enum ResourceType {
    ResourceType_None = 0,
    ResourceType_Texture2D = 1,  // "textures"
    ResourceType_Song = 2,       // "music"
    ResourceType_Sound = 3,      // "sounds"
    ResourceType_Font = 4,       // "fonts"
    ResourceType_Model = 5,      // "models"
    ResourceType_Movie = 6,      // "movies"
    ResourceType_Count = 7
};

// One loading parameter. Payloads compare the hashes with those of their own
// names and values and read numbers from the text. Name hash 0: a free slot.
struct ResourceParameter {
    uint32_t name_hash = 0;
    uint32_t value_hash = 0;
    TString value;

    void Clear()
    {
        name_hash = value_hash = 0;
        value.Empty();
    }
};

constexpr unsigned int resource_parameter_slots = 8;

// One catalogue entry: a file, its id and its parameters, and the payload
// made from the file once somebody asks for it.
class Resource {
public:
    // name is relative to root. A name without a folder is lower-cased, so the
    // entry finds its file whatever case the catalogue writes it in.
    Resource(ResourceType type, uint32_t id, const char* name, PathID root);
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource();

    // Deletes the payload when the catalogue holds the only reference.
    virtual void PurgeIfUnused() = 0;
    // Makes the payload (or wakes it up); false when that fails.
    virtual bool LoadPayload() = 0;
    // Releases the payload's device objects; the payload itself stays.
    virtual void Sleep() = 0;
    // Rebuilds what Sleep released; true without a payload.
    virtual bool WakeUp() = 0;

    // Whether a file or folder exists at the full path.
    bool Exists() const;
    // The slot holding that name, or null.
    const ResourceParameter* FindParameter(uint32_t name_hash) const;

    const ResourceType type;
    const uint32_t id;
    TString full_path;
    ResourceParameter parameters[resource_parameter_slots];
    // The catalogue's reference; null until the first successful request.
    RefCounting* payload = nullptr;
};

// How the catalogue drives a payload type T. The defaults ask of T:
//   static constexpr ResourceType resource_type;      the group it is made for
//   explicit T(unsigned int id);                       reference count 1
//   ApplyParameters(const ResourceParameter* slots, unsigned int count);
//   CreateFromData(const FileData& file);              non-zero: created
//   bool IsCreated() const;                            device objects exist
//   void Sleep();                                      releases them
// and that T derives from RefCounting. A payload whose life differs
// specialises ResourcePayload<T> (deriving from DefaultResourcePayload<T>)
// in its own header and replaces the members that differ.
template <typename T>
struct DefaultResourcePayload {
    static constexpr ResourceType type = T::resource_type;

    // A new payload made from the file: constructed, given the parameters,
    // created from the data; null when the file cannot be read or creation fails.
    static T* Load(uint32_t id, const ResourceParameter* parameters, const TString& path)
    {
        FileData file(path.c_str(), PATH_FULL);
        if (file.data == nullptr)
            return nullptr;
        T* payload = new T(id);
        payload->ApplyParameters(parameters, resource_parameter_slots);
        if (payload->CreateFromData(file))
            return payload;
        delete payload;
        return nullptr;
    }
    static void Sleep(T& payload) { payload.Sleep(); }
    // Only a payload that lost its device objects reads its file again.
    static bool WakeUp(T& payload, const TString& path)
    {
        if (payload.IsCreated())
            return true;
        FileData file(path.c_str(), PATH_FULL);
        return file.data != nullptr && payload.CreateFromData(file);
    }
};

template <typename T>
struct ResourcePayload : DefaultResourcePayload<T> {};

// The entry of one payload type.
template <typename T>
class TResource : public Resource {
public:
    TResource(uint32_t id, const char* name, PathID root) : Resource(ResourcePayload<T>::type, id, name, root) {}

    void PurgeIfUnused() override
    {
        if (payload != nullptr && payload->RefCount() == 1) {
            payload->ref_count = 0;
            delete payload;
            payload = nullptr;
        }
    }
    bool LoadPayload() override
    {
        if (payload != nullptr)
            return WakeUp();
        payload = ResourcePayload<T>::Load(id, parameters, full_path);
        return payload != nullptr;
    }
    void Sleep() override
    {
        if (payload != nullptr)
            ResourcePayload<T>::Sleep(*Payload());
    }
    bool WakeUp() override { return payload == nullptr || ResourcePayload<T>::WakeUp(*Payload(), full_path); }

    T* Payload() const { return static_cast<T*>(payload); }
};

// The entry of a group whose payload type nobody registered: its file and
// parameters can be looked up, but it never loads.
class Resource_NoPayload : public Resource {
public:
    using Resource::Resource;
    void PurgeIfUnused() override {}
    bool LoadPayload() override { return false; }
    void Sleep() override {}
    bool WakeUp() override { return true; }
};

// Makes the entry of one group.
typedef Resource* (*ResourceFactory)(uint32_t id, const char* name, PathID root);

template <typename T>
Resource* CreateTResource(uint32_t id, const char* name, PathID root)
{
    return new TResource<T>(id, name, root);
}

// The catalogue of every media file the game may use, read once from
// "res.xml" in the resource folder. Payloads are made on first request, kept
// while anybody holds them, and dropped by PurgeUnused once only the
// catalogue does.
//
// The media units plug their payload types in by group before the catalogue
// is read: Resources::Access().RegisterType<Texture2D>(). An entry is made
// by the type registered for its group when it is added.
class Resources {
public:
    static Resources& Access();

    Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    ~Resources();

    template <typename T>
    void RegisterType()
    {
        RegisterFactory(ResourcePayload<T>::type, &CreateTResource<T>);
    }
    // Null takes the group's type out again; a type outside 1..6 is ignored.
    void RegisterFactory(ResourceType type, ResourceFactory factory);
    // A new entry of the group's registered type (Resource_NoPayload without
    // one); null for a type outside 1..6.
    Resource* CreateEntry(ResourceType type, uint32_t id, const char* name, PathID root) const;

    // Reads "res.xml" the first time; afterwards only reports whether that
    // reading succeeded (Clear allows another).
    bool Initialize();

    // The payload of the first entry of T's group with that id, made on first
    // request; null when there is none or it cannot be made. The caller gets
    // no reference of its own (a holder calls AddRef).
    template <typename T>
    T* Request(uint32_t id)
    {
        TResource<T>* entry = dynamic_cast<TResource<T>*>(Find(id, ResourcePayload<T>::type));
        return entry != nullptr && entry->LoadPayload() ? entry->Payload() : nullptr;
    }
    // The first entry with that id of that group (of any group for ResourceType_None).
    Resource* Find(uint32_t id, ResourceType type = ResourceType_None) const;

    void PurgeUnused();
    // Purges, then releases the device objects of every payload.
    void Sleep();
    // Rebuilds every payload put to sleep; true when all of them came back.
    bool WakeUp();
    // Deletes every entry and forgets that the catalogue was read.
    void Clear();

    // A file outside the resource folder under the keyword hash of name; not
    // added when the id is catalogued already, the type is outside 1..6 or no
    // file exists at the path.
    bool InstallExternalResource(const char* name, const char* path, ResourceType type);

    // Appends an entry, which the catalogue owns from then on; false (the
    // entry deleted) when the list cannot grow.
    bool Add(Resource* entry);

    unsigned int Count() const { return entries.Count(); }
    Resource* Entry(unsigned int index) const { return entries[index]; }
    bool IsInitialized() const { return initialized; }
    bool IsLoaded() const { return loaded; }

private:
    Array<Resource*, DeletePolicy_Delete> entries;
    ResourceFactory factories[ResourceType_Count] = {};
    bool initialized = false;
    bool loaded = false;
};

// Reads "res.xml" into a catalogue:
//   <res>
//     <textures>
//       <param id="filter" value="linear"/>          for the items that follow
//       <designed_for value="960,640"/>              "down_scale" for this viewport
//       <item id="logo" value="gfx/Logo.png"><param id="repeat" value="true"/></item>
//     </textures>
//     <os value="aspect_wide"> ... </os>             only where the condition holds
//   </res>
// Elements are matched by the hash of their exact name, attributes ignoring
// case. Items whose file does not exist are left out.
class ResourceParser : public SimpleXML {
public:
    explicit ResourceParser(Resources& owner);
    ~ResourceParser() override;

    // A whole catalogue file: an optional four-byte mark of 4-byte units,
    // then plain or scrambled text. False when the file cannot be read, its
    // scrambled text does not unscramble, or it holds no whole catalogue.
    bool ProcessFile(const char* path);
    // Catalogue text already in memory (not unscrambled).
    bool Process(const TString& text);

    bool DoStartElement(const TString& name, const StringPairs& attributes) override;
    bool DoEndElement(const TString& name) override;
    bool DoEndDocument() override;

private:
    void SetParam(uint32_t name_hash, const TString& value);
    void AddItem(const StringPairs& attributes, const TString& value);
    void DesignedFor(const TString& value);
    void ClearGroupParameters();

    Resources& owner;
    Resource* open_item = nullptr;
    // Inside the element of an item that was left out: its parameters go nowhere.
    bool skipping_item = false;
    ResourceType current_type = ResourceType_None;
    ResourceParameter group_parameters[resource_parameter_slots];
    bool saw_root = false;
    bool document_ended = false;
    TString number_text;
};

}  // namespace QM
