#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "engine/core/SimpleXML.h"
#include "engine/core/StringPairs.h"

namespace QM {

// A node with a parent and children; the children array disposes of them by
// the delete policy. A derived node attaches itself in its constructor
// (AttachTo) and detaches itself and its children in its destructor (Unlink),
// where it is still its own type.
template <typename T, typename DeletePolicy>
class Tree {
public:
    Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    virtual ~Tree() = default;

    T* Parent() const { return parent; }
    Array<T*, DeletePolicy>& Children() { return children; }
    const Array<T*, DeletePolicy>& Children() const { return children; }

    // Detaches every child and disposes of them from the last to the first,
    // each after its own children. Deep trees are taken apart without
    // recursion and without extra storage: the walk goes down to the last
    // leaf, disposes of it and climbs back through the parent pointers.
    void DeleteChildren()
    {
        T* node = nullptr;  // where the walk stands; null for this node
        unsigned int depth = 0;
        for (;;) {
            Array<T*, DeletePolicy>& list = node != nullptr ? node->children : children;
            if (list.Count() > 0) {
                node = list[list.Count() - 1];
                ++depth;
                continue;
            }
            if (depth == 0)
                break;
            T* leaf = node;
            node = --depth > 0 ? leaf->parent : nullptr;
            Array<T*, DeletePolicy>& above = node != nullptr ? node->children : children;
            above.RemoveAt(above.Count() - 1);
            leaf->parent = nullptr;
            DeletePolicy::Dispose(leaf);
        }
        children.Clear();
    }

protected:
    // Appends self to the parent's children; stays a root when that fails.
    void AttachTo(T* new_parent, T* self)
    {
        if (new_parent != nullptr && new_parent->children.Add(self) != 0)
            parent = new_parent;
    }

    // Leaves the parent's children (later ones move down) and disposes of
    // its own children.
    void Unlink(T* self)
    {
        if (parent != nullptr) {
            Array<T*, DeletePolicy>& siblings = parent->children;
            for (unsigned int i = 0; i < siblings.Count(); ++i) {
                if (siblings[i] == self) {
                    siblings.RemoveAt(i);
                    break;
                }
            }
            parent = nullptr;
        }
        DeleteChildren();
    }

    T* parent = nullptr;
    Array<T*, DeletePolicy> children;
};

// One attribute of a tree node: name and value as keyword hashes, and the value.
struct TreeXMLAttribute {
    uint32_t name_hash = 0;
    uint32_t value_hash = 0;
    TString value;
};

class TreeXMLNode;
typedef Array<TreeXMLNode*, DeletePolicy_NoDelete, UniquePolicy_UniqueDontCare,
              AllocPolicy_Malloc<TreeXMLNode*, 32u> >
    TreeXMLNodeList;

// An element of a document tree: its name's keyword hash, its attributes and
// its text (the last text run inside it).
class TreeXMLNode : public Tree<TreeXMLNode, DeletePolicy_Delete> {
public:
    explicit TreeXMLNode(TreeXMLNode* parent = nullptr);
    ~TreeXMLNode() override;

    // Replaces the attributes with records made from the list.
    void SetAttributes(const StringPairs& list);
    // Value hash of the first attribute with that name hash, or 0.
    unsigned int GetAttributeHash(unsigned int name_hash) const;
    // Value of the first attribute with that name hash, or the shared empty string.
    const TString& GetAttributeText(unsigned int name_hash) const;
    const TString& GetAttributeText(const char* name) const;
    // Appends the children that the predicate accepts (given the child, the
    // name and its hash) to out; with descend set, every child's descendants
    // are visited right after it. Returns out's count.
    unsigned int GetAllNodes(bool (*predicate)(TreeXMLNode*, const char*, unsigned int),
                             TreeXMLNodeList& out, const char* name, bool descend);

    uint32_t tag = 0;  // 0 for the document node
    uint32_t attribute_count = 0;
    TreeXMLAttribute* attributes = nullptr;  // exactly attribute_count records
    TString text;
};

// The standard predicate: the node's tag is the hash.
bool ByTag(TreeXMLNode* node, const char* name, unsigned int hash);

// The document node; it stands for the root element, whose name and
// attributes are not kept.
class TreeXML : public TreeXMLNode {
public:
    TreeXML() : current(this) {}
    ~TreeXML() override = default;

    // The node that receives new children while a file is read.
    TreeXMLNode* current;
};

// Reads an XML file into a tree.
class TreeXMLParser : public SimpleXML {
public:
    TreeXMLParser() = default;
    ~TreeXMLParser() override;

    // Empties the tree and reads the named file into it (raw bytes, the
    // 4-byte-unit mark rule of LoadFromFile); false for a null name or a
    // missing, empty or unreadable file.
    bool Load(TreeXML& target, const char* name);

    bool DoStartElement(const TString& name, const StringPairs& attributes) override;
    bool DoEndElement(const TString& name) override;
    bool DoText(const TString& text) override;

private:
    TreeXML* tree = nullptr;
    TString file_text;
    bool root_seen = false;
};

}  // namespace QM
