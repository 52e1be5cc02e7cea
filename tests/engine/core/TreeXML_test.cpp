/*
 * Writes XML texts to a temporary file, loads them into a tree and checks its links, attributes,
 * search order and cleanup. The tree object is itself the top node and takes the place of the
 * document element, so that element's children are the tree's direct children. The tests in the
 * fixture go through one Load helper, and several load twice into the same tree to show that old
 * content goes. Tags are stored as hashes, so comparisons use the hash of the expected name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Hash.h"
#include "engine/core/TreeXML.h"
#include "tests/support/TestSupport.h"

namespace {

// Uses the hash function that respects case, so names in the tests have to be spelled exactly as
// in the XML text.
unsigned int H(const char* name)
{
    return QM::GenerateHashFromString(name);
}

// A search filter that accepts whatever node it is given, which makes the result list show the
// order of the visit.
bool Any(QM::TreeXMLNode*, const char*, unsigned int)
{
    return true;
}

class TreeXMLTest : public ::testing::Test {
protected:
    bool Load(const std::string& text)
    {
        std::string path = dir / "doc.xml";
        zeph_test::WriteFile(path, text);
        return parser.Load(tree, path.c_str());
    }

    // Members are destroyed in reverse order: the parser first, then the tree, and the folder with
    // the file last.
    zeph_test::TempDir dir;
    QM::TreeXML tree;
    QM::TreeXMLParser parser;
};

TEST_F(TreeXMLTest, RootStandsForTheDocumentAndChildrenKeepTheirAttributes)
{
    ASSERT_TRUE(Load("<cfg version=\"1\"><item id=\"x\">a</item>\n"
                     "<item id=\"y\" kind=\"big\"><sub/></item></cfg>"));
    // Neither the name cfg nor its version attribute is kept: the node for the document element
    // has tag 0 and no attributes.
    EXPECT_EQ(tree.tag, 0u);
    EXPECT_EQ(tree.attribute_count, 0u);
    ASSERT_EQ(tree.Children().Count(), 2u);
    QM::TreeXMLNode* first = tree.Children()[0];
    QM::TreeXMLNode* second = tree.Children()[1];
    EXPECT_EQ(first->tag, H("item"));
    EXPECT_EQ(second->tag, H("item"));
    EXPECT_EQ(first->Parent(), &tree);
    EXPECT_EQ(second->Children().Count(), 1u);
    EXPECT_STREQ(first->text.c_str(), "a");

    EXPECT_STREQ(first->GetAttributeText("id").c_str(), "x");
    EXPECT_STREQ(second->GetAttributeText(H("kind")).c_str(), "big");
    EXPECT_EQ(second->GetAttributeHash(H("id")), H("y"));
    // A missing attribute gives the shared empty string itself as text, and 0 as hash.
    EXPECT_EQ(&first->GetAttributeText("missing"), &QM::TString::EmptyString());
    EXPECT_EQ(first->GetAttributeHash(H("missing")), 0u);
    EXPECT_EQ(second->Children()[0]->attribute_count, 0u);
    EXPECT_EQ(second->Children()[0]->attributes, nullptr);

    QM::TreeXMLNodeList found;
    EXPECT_EQ(tree.GetAllNodes(QM::ByTag, found, "item", false), 2u);
    QM::TreeXMLNodeList sub;
    // sub is a grandchild of the tree, so it is found only when the last argument asks for
    // descendants too.
    EXPECT_EQ(tree.GetAllNodes(QM::ByTag, sub, "sub", false), 0u);
    EXPECT_EQ(tree.GetAllNodes(QM::ByTag, sub, "sub", true), 1u);
    EXPECT_EQ(sub[0]->Parent(), second);
}

TEST_F(TreeXMLTest, SearchGoesParentBeforeDescendantsAndLastTextWins)
{
    ASSERT_TRUE(Load("<r><a>one<b/>two</a><c><d/></c><e/></r>"));
    QM::TreeXMLNodeList all;
    // Five nodes and not six, because the search leaves out the node it starts from.
    ASSERT_EQ(tree.GetAllNodes(Any, all, nullptr, true), 5u);
    const char* order[] = {"a", "b", "c", "d", "e"};
    for (unsigned int i = 0; i < 5; ++i)
        EXPECT_EQ(all[i]->tag, H(order[i])) << i;
    // The child b splits the text of a into two runs, and the later run replaces the earlier one
    // instead of being added to it.
    EXPECT_STREQ(all[0]->text.c_str(), "two");
}

TEST_F(TreeXMLTest, DestroyingANodeLeavesItsParent)
{
    ASSERT_TRUE(Load("<r><a/><b><x/><y/></b><c/></r>"));
    // Deleting a node also takes it out of its parent's list, and the later siblings move up: c
    // goes from index 2 to 1.
    delete tree.Children()[1];
    ASSERT_EQ(tree.Children().Count(), 2u);
    EXPECT_EQ(tree.Children()[0]->tag, H("a"));
    EXPECT_EQ(tree.Children()[1]->tag, H("c"));
    // The constructor links the new node into the list of the parent it is given, so no separate
    // call is needed.
    auto* extra = new QM::TreeXMLNode(tree.Children()[0]);
    EXPECT_EQ(extra->Parent(), tree.Children()[0]);
    EXPECT_EQ(tree.Children()[0]->Children().Count(), 1u);
}

TEST_F(TreeXMLTest, LoadEmptiesTheTreeAndRefusesMissingFiles)
{
    ASSERT_TRUE(Load("<r><a/><b/></r>"));
    ASSERT_TRUE(Load("<r><c/></r>"));
    ASSERT_EQ(tree.Children().Count(), 1u);
    EXPECT_EQ(tree.Children()[0]->tag, H("c"));

    EXPECT_FALSE(parser.Load(tree, nullptr));
    EXPECT_FALSE(parser.Load(tree, (dir / "missing.xml").c_str()));
    EXPECT_FALSE(Load(""));
    // The tree held c before the failing calls, so a failed load leaves it empty rather than with
    // its former content.
    EXPECT_EQ(tree.Children().Count(), 0u);
    EXPECT_EQ(tree.current, &tree);
}

TEST_F(TreeXMLTest, DeepDocumentsNeedNoDeepStack)
{
    // Deeper than any call stack would take with one frame per level.
    const int depth = 200000;
    std::string doc;
    for (int i = 0; i < depth; ++i)
        doc += "<n>";
    for (int i = 0; i < depth; ++i)
        doc += "</n>";
    ASSERT_TRUE(Load(doc));
    // Visits every node but keeps none (a list of 200000 would only time the
    // array's growth).
    static unsigned int visited;
    static QM::TreeXMLNode* last;
    visited = 0;
    auto count = [](QM::TreeXMLNode* node, const char*, unsigned int) {
        ++visited;
        last = node;
        // Refusing a node only keeps it out of the list; the search still goes down into its
        // children.
        return false;
    };
    QM::TreeXMLNodeList none;
    EXPECT_EQ(tree.GetAllNodes(count, none, "n", true), 0u);
    // The outermost n becomes the tree itself and is not visited, which leaves 199999 nodes.
    EXPECT_EQ(visited, unsigned(depth - 1));
    EXPECT_EQ(last->Children().Count(), 0u);
    // Loading a small document discards the deep tree, so freeing the nodes must also work without
    // one stack frame per level.
    ASSERT_TRUE(Load("<r/>"));
    EXPECT_EQ(tree.Children().Count(), 0u);
}

}  // namespace
