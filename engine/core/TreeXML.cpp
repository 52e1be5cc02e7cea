/*
 * Builds a tree of nodes from an XML file and searches it by hashed names. Load empties the target
 * and runs the reader, whose callbacks move the tree's current pointer: a start tag adds a child
 * and steps into it, text is stored on the current node, and an end tag steps back up. The root
 * element gets no node of its own, since the document node takes its place.
 */
#include "engine/core/TreeXML.h"

#include <new>

#include "engine/core/Hash.h"

namespace QM {

TreeXMLNode::TreeXMLNode(TreeXMLNode* parent)
{
    AttachTo(parent, this);
}

TreeXMLNode::~TreeXMLNode()
{
    // Leaving the parent first keeps its children array from holding a deleted node.
    // DeleteChildren clears a node's parent before disposing of it, so the search through the
    // siblings is skipped there.
    Unlink(this);
    delete[] attributes;
}

void TreeXMLNode::SetAttributes(const StringPairs& list)
{
    delete[] attributes;
    attributes = nullptr;
    // Zeroed before the allocation, so that a failure leaves a node without attributes and not a
    // count without records.
    attribute_count = 0;
    if (list.Count() == 0)
        return;
    attributes = new (std::nothrow) TreeXMLAttribute[list.Count()];
    if (attributes == nullptr)
        return;
    attribute_count = list.Count();
    for (unsigned int i = 0; i < attribute_count; ++i) {
        const StringPairs_Entry* entry = list[i];
        attributes[i].name_hash = GenerateHashFromString(entry->name.c_str());
        attributes[i].value_hash = GenerateHashFromString(entry->value.c_str());
        attributes[i].value = entry->value;
    }
}

unsigned int TreeXMLNode::GetAttributeHash(unsigned int name_hash) const
{
    for (unsigned int i = 0; i < attribute_count; ++i) {
        if (attributes[i].name_hash == name_hash)
            return attributes[i].value_hash;
    }
    return 0;
}

const TString& TreeXMLNode::GetAttributeText(unsigned int name_hash) const
{
    for (unsigned int i = 0; i < attribute_count; ++i) {
        if (attributes[i].name_hash == name_hash)
            return attributes[i].value;
    }
    return TString::EmptyString();
}

const TString& TreeXMLNode::GetAttributeText(const char* name) const
{
    if (name == nullptr)
        return TString::EmptyString();
    return GetAttributeText(GenerateHashFromString(name));
}

unsigned int TreeXMLNode::GetAllNodes(bool (*predicate)(TreeXMLNode*, const char*, unsigned int),
                                      TreeXMLNodeList& out, const char* name, bool descend)
{
    unsigned int hash = name != nullptr ? GenerateHashFromString(name) : GenerateHashFromString("");
    if (!descend) {
        for (TreeXMLNode* child : children) {
            if (predicate(child, name, hash))
                out.Add(child);
        }
        return out.Count();
    }
    // Depth first, a node before its descendants, with a stack of its own so
    // that a deep document cannot exhaust the program's stack.
    Array<TreeXMLNode*> pending;
    // Pushed last to first so that the first child is popped first. With children A and B, and A1
    // under A, the order is A, A1, B. Children of a rejected node are visited too.
    for (unsigned int i = children.Count(); i > 0; --i)
        pending.Add(children[i - 1]);
    while (pending.Count() > 0) {
        TreeXMLNode* node = pending.RemoveAt(pending.Count() - 1);
        if (predicate(node, name, hash))
            out.Add(node);
        for (unsigned int i = node->children.Count(); i > 0; --i)
            pending.Add(node->children[i - 1]);
    }
    return out.Count();
}

bool ByTag(TreeXMLNode* node, const char*, unsigned int hash)
{
    return node->tag == hash;
}

TreeXMLParser::~TreeXMLParser() = default;

bool TreeXMLParser::Load(TreeXML& target, const char* name)
{
    target.DeleteChildren();
    target.SetAttributes(StringPairs());
    target.text.Empty();
    target.current = &target;
    tree = &target;
    root_seen = false;
    // The target is already emptied here, so a failed load leaves it without children, attributes
    // or text.
    if (name == nullptr || !file_text.LoadFromFile(name))
        return false;
    return Parse(file_text.c_str());
}

bool TreeXMLParser::DoStartElement(const TString& name, const StringPairs& list)
{
    if (tree == nullptr)
        return true;  // Parse without Load has no tree to fill
    if (!root_seen) {
        root_seen = true;
        return true;
    }
    TreeXMLNode* node = new (std::nothrow) TreeXMLNode(tree->current);
    if (node == nullptr)
        return true;
    // Without a parent the node is in no children array, so nothing else would delete it.
    if (node->Parent() == nullptr) {
        delete node;
        return true;
    }
    node->tag = GenerateHashFromString(name.c_str());
    node->SetAttributes(list);
    tree->current = node;
    return true;
}

bool TreeXMLParser::DoEndElement(const TString&)
{
    if (tree == nullptr)
        return true;
    // The document node has no parent, so the root's end tag, or a surplus one, leaves current on
    // it.
    TreeXMLNode* up = tree->current->Parent();
    tree->current = up != nullptr ? up : tree;
    return true;
}

bool TreeXMLParser::DoText(const TString& text)
{
    if (tree == nullptr)
        return true;
    // Replaces an earlier run: text x, a child element and then text y inside one element leave y.
    tree->current->text = text;
    return true;
}

}  // namespace QM
