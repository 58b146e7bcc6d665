// Every field of every row of the C++ tables against the fixture that was
// extracted mechanically from the table document (tools/extract_tables.py).
#include "show/property_tables.h"
#include "show/show.h"
#include "test_layer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Table
{
    std::string kind;   // "PROPS" or "CHOICE"
    std::string name;
    std::vector<std::vector<std::string>> rows;
};

// Groups the fixture's lines into tables: a line starting with PROPS or CHOICE opens a table named
// by its second cell, and the lines after it become its rows. The first non-empty line must
// therefore be such a header. A file that cannot be opened gives no tables, which the count check
// in the test reports.
std::vector<Table> ReadFixture()
{
    std::ifstream in(std::string(ZM_TEST_DATA_DIR) + "/property_tables.txt");
    std::vector<Table> tables;
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        // An empty cell between two tabs is kept as an empty string, so later columns do not
        // shift; nothing is added for a tab that ends the line.
        while (std::getline(ss, cell, '\t'))
            cells.push_back(cell);
        if (cells.empty())
            continue;
        if (cells[0] == "PROPS" || cells[0] == "CHOICE")
            tables.push_back({cells[0], cells[1], {}});
        else
            tables.back().rows.push_back(cells);
    }
    return tables;
}

// Turns the text into the float closest to it, so limits can be compared for equality without a
// tolerance. Text that is no number throws and fails the test.
float F(const std::string& s) { return std::stof(s); }

struct PropertyTableRef
{
    const ZPropertyDescription* rows;
    int count;
};
struct ChoiceListRef
{
    const ZChoiceEntry* rows;
    int count;
};

// Maps the name used in the fixture to the C++ table, so the keys must match the fixture's
// spelling exactly. The map is built on the first call and holds pointers to the tables, not
// copies of the rows.
const std::map<std::string, PropertyTableRef>& PropertyTables()
{
    static const std::map<std::string, PropertyTableRef> m = {
        {"Camera", {gCameraProperties, gCameraPropertyCount}},
        {"Light", {gLightProperties, gLightPropertyCount}},
        {"Media", {gMediaProperties, gMediaPropertyCount}},
        {"Model", {gModelProperties, gModelPropertyCount}},
        {"Particle", {gParticleProperties, gParticlePropertyCount}},
        {"PassePartout", {gPassePartoutProperties, gPassePartoutPropertyCount}},
        {"Plasma", {gPlasmaProperties, gPlasmaPropertyCount}},
        {"Scroller", {gScrollerProperties, gScrollerPropertyCount}},
        {"Sketch", {gSketchProperties, gSketchPropertyCount}},
        {"Text", {gTextProperties, gTextPropertyCount}},
    };
    return m;
}

const std::map<std::string, ChoiceListRef>& ChoiceLists()
{
    static const std::map<std::string, ChoiceListRef> m = {
        {"Light kind list", {gLightKindChoices, gLightKindChoiceCount}},
        {"Media shape list", {gMediaShapeChoices, gMediaShapeChoiceCount}},
        {"Media placement list", {gMediaPlacementChoices, gMediaPlacementChoiceCount}},
        {"Particle shape list", {gParticleShapeChoices, gParticleShapeChoiceCount}},
        {"Passe-partout shape list", {gPassePartoutShapeChoices, gPassePartoutShapeChoiceCount}},
        {"Plasma effect list", {gPlasmaEffectChoices, gPlasmaEffectChoiceCount}},
        {"Scroller placement list", {gScrollerPlacementChoices, gScrollerPlacementChoiceCount}},
        {"Text alignment list", {gTextAlignmentChoices, gTextAlignmentChoiceCount}},
        {"Text extrusion style list", {gTextStyleChoices, gTextStyleChoiceCount}},
        {"Animation curve list", {gCurveChoices, gCurveChoiceCount}},
    };
    return m;
}

TEST(PropertyTables, EveryFieldMatchesTheExtractedFixture)
{
    const auto tables = ReadFixture();
    // Ten property tables and ten choice lists, matching the two maps above. Without this check a
    // table absent from the fixture would go unnoticed, as the loop visits only what was read.
    ASSERT_EQ(tables.size(), 20u);
    int propertyRows = 0;
    int choiceRows = 0;
    for (const Table& t : tables)
    {
        SCOPED_TRACE(t.name);
        if (t.kind == "PROPS")
        {
            // Asserted first because at() throws for an unknown name. The row count is asserted
            // too before the loop, which indexes both sides by the same i.
            ASSERT_TRUE(PropertyTables().count(t.name));
            const PropertyTableRef ref = PropertyTables().at(t.name);
            ASSERT_EQ(ref.count, static_cast<int>(t.rows.size()));
            for (int i = 0; i < ref.count; ++i)
            {
                const auto& r = t.rows[static_cast<size_t>(i)];
                const ZPropertyDescription& p = ref.rows[i];
                SCOPED_TRACE(r[2]);
                EXPECT_EQ(p.index, std::stoi(r[1]));
                EXPECT_EQ(p.name.ToUtf8(), r[2]);
                EXPECT_EQ(p.code.ToUtf8(), r[3]);
                EXPECT_EQ(p.min, F(r[4]));
                EXPECT_EQ(p.max, F(r[5]));
                EXPECT_EQ(p.defaultValue[0], F(r[6]));
                EXPECT_EQ(p.defaultValue[1], F(r[7]));
                EXPECT_EQ(p.defaultValue[2], F(r[8]));
                EXPECT_EQ(p.components, std::stoi(r[9]));
                EXPECT_EQ(p.allKeys, std::stoi(r[10]));
                EXPECT_EQ(p.displayScale, F(r[11]));
                EXPECT_EQ(p.integerDisplay, std::stoi(r[12]));
                EXPECT_EQ(p.editorKind, std::stoi(r[13]));
                ++propertyRows;
            }
        }
        else
        {
            ASSERT_TRUE(ChoiceLists().count(t.name));
            const ChoiceListRef ref = ChoiceLists().at(t.name);
            ASSERT_EQ(ref.count, static_cast<int>(t.rows.size()));
            for (int i = 0; i < ref.count; ++i)
            {
                const auto& r = t.rows[static_cast<size_t>(i)];
                EXPECT_EQ(ref.rows[i].index, std::stoi(r[1]));
                EXPECT_EQ(ref.rows[i].name.ToUtf8(), r[2]);
                EXPECT_EQ(ref.rows[i].code.ToUtf8(), r[3]);
                ++choiceRows;
            }
        }
    }
    // The totals prove that the inner loops really compared rows. The choice sum lists the sizes
    // in the order of ChoiceLists() and comes to 112.
    EXPECT_EQ(propertyRows, 101);
    EXPECT_EQ(choiceRows, 2 + 18 + 4 + 6 + 5 + 12 + 4 + 22 + 28 + 11);
}

TEST(PropertyTables, PiFractionsAreTheNearestFloats)
{
    // The limits are 2 pi, pi, pi / 4 and -pi / 2 as floats; the comparison is exact, so a value
    // that is one rounding step off fails.
    EXPECT_EQ(gCameraProperties[1].max, 6.2831855f);
    EXPECT_EQ(gCameraProperties[2].max, 3.1415927f);
    EXPECT_EQ(gCameraProperties[2].defaultValue[0], 0.7853982f);
    EXPECT_EQ(gTextProperties[12].min, -1.5707964f);
    EXPECT_EQ(gCurveChoices[10].code.ToUtf8(), "10");
}

TEST(PropertyTables, LookupByCodeIsExactAndTakesTheFirst)
{
    // The result is the position in the list, not the code: code "2" stands at position 1. Code
    // "1" does not occur, which gives -1.
    EXPECT_EQ(FindChoiceByCode(gLightKindChoices, gLightKindChoiceCount, u"2"), 1);
    EXPECT_EQ(FindChoiceByCode(gLightKindChoices, gLightKindChoiceCount, u"1"), -1);
    EXPECT_EQ(FindChoiceByCode(nullptr, 0, u"0"), -1);
    EXPECT_EQ(FindPropertyByCode(gTextProperties, gTextPropertyCount, u"CSC"), 3);
    EXPECT_EQ(FindPropertyByCode(gTextProperties, gTextPropertyCount, u"csc"), -1);
}

TEST(ValidateTables, SilentForEveryKindsTables)
{
    RecordingAppHooks hooks;
    ScopedAppHooks scope(&hooks);
    struct Kind
    {
        const ZPropertyDescription* table;
        int count;
        const ZChoiceEntry* l1;
        int c1;
        const ZChoiceEntry* l2;
        int c2;
    };
    // The position in this array is the kind number handed to the layer, so the order matters. Row
    // 6 is a kind without tables, where null pointers with zero counts must pass.
    const Kind kinds[] = {
        {gCameraProperties, gCameraPropertyCount, nullptr, 0, nullptr, 0},
        {gLightProperties, gLightPropertyCount, gLightKindChoices, gLightKindChoiceCount, nullptr, 0},
        {gPlasmaProperties, gPlasmaPropertyCount, gPlasmaEffectChoices, gPlasmaEffectChoiceCount, nullptr, 0},
        {gMediaProperties, gMediaPropertyCount, gMediaShapeChoices, gMediaShapeChoiceCount,
         gMediaPlacementChoices, gMediaPlacementChoiceCount},
        {gTextProperties, gTextPropertyCount, gTextAlignmentChoices, gTextAlignmentChoiceCount,
         gTextStyleChoices, gTextStyleChoiceCount},
        {gParticleProperties, gParticlePropertyCount, gParticleShapeChoices, gParticleShapeChoiceCount, nullptr, 0},
        {nullptr, 0, nullptr, 0, nullptr, 0},
        {gPassePartoutProperties, gPassePartoutPropertyCount, gPassePartoutShapeChoices,
         gPassePartoutShapeChoiceCount, nullptr, 0},
        {gModelProperties, gModelPropertyCount, nullptr, 0, nullptr, 0},
        {gScrollerProperties, gScrollerPropertyCount, gScrollerPlacementChoices,
         gScrollerPlacementChoiceCount, nullptr, 0},
        {gSketchProperties, gSketchPropertyCount, nullptr, 0, nullptr, 0},
    };
    for (int k = 0; k < 11; ++k)
    {
        const Kind& d = kinds[k];
        // Constructing the layer is the whole test: the constructor checks the tables and reports
        // through the hooks.
        TestLayer layer(nullptr, k, d.table, d.count, d.l1, d.c1, d.l2, d.c2);
    }
    TestLayer curves(nullptr, 0, nullptr, 0, gCurveChoices, gCurveChoiceCount);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST(ValidateTables, ReportsEveryBrokenRule)
{
    RecordingAppHooks hooks;
    ScopedAppHooks scope(&hooks);
    // Row 1 carries index 5 and repeats the code AAA; row 2 has a code of four characters. In the
    // list below, entry 1 has index 0 and repeats code 1, and entry 2 has a code of three
    // characters.
    ZPropertyDescription broken[] = {
        {0, u"A", u"AAA", 0, 1, {0, 0, 0}, 1, 0, 1, 0, 0},
        {5, u"B", u"AAA", 0, 1, {0, 0, 0}, 1, 0, 1, 0, 0},
        {2, u"C", u"CCCC", 0, 1, {0, 0, 0}, 1, 0, 1, 0, 0},
    };
    ZChoiceEntry list[] = {{0, u"X", u"1"}, {0, u"Y", u"1"}, {2, u"Z", u"123"}};
    // The second list is null but claims two entries, which causes the last expected message.
    TestLayer layer(nullptr, 3, broken, 3, list, 3, nullptr, 2);
    // The order counts as well as the text. A shared choice code is reported by each of its two
    // entries, with the order error of entry 1 in between, while a shared property code is
    // reported once.
    const std::vector<std::string> expected = {
        "ERROR: order ZPropertyDescription not ok",
        "ERROR: length Property code not 3",
        "ERROR: Property code \"AAA\" not unique",
        "ERROR: codes not unique in Type",
        "ERROR: order Type not ok",
        "ERROR: codes not unique in Type",
        "ERROR: length Type code not 1 or 2",  // once for the one bad code, not once per entry
        "ERROR: size Type not 0 with NULL pointer",
    };
    EXPECT_EQ(hooks.messages, expected);
    hooks.messages.clear();
    // 28 rows that are valid in themselves, with matching indices and distinct codes 100 to 127,
    // so that their number alone is at fault.
    ZPropertyDescription many[28];
    for (int i = 0; i < 28; ++i)
        many[i] = {i, u"N", ZString(100 + i, 1, 10), 0, 1, {0, 0, 0}, 1, 0, 1, 0, 0};
    TestLayer big(nullptr, 3, many, 28);
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages[0], "ERROR: This Layer has too many Fields");
    hooks.messages.clear();
    TestLayer nullTable(nullptr, 3, nullptr, 4);
    EXPECT_EQ(hooks.messages, std::vector<std::string>{"ERROR: size Propertys not 0 with NULL pointer"});
}

}  // namespace
