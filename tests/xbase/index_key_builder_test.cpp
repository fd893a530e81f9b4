// Keys of the simple tag forms (a field, UPPER of a field, FOR not deleted)
// are taken straight from the record; they must equal what the general
// evaluator gives for an equivalent expression on every kind of record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xbase/index_record.h"

namespace vux::xbase {
namespace {

// NAME C(10) NULL-capable, CODE C(6), then the _NullFlags byte.
DbfLayout TestLayout() {
    DbfLayout l;
    l.version = 0x30;
    l.languageDriver = 0xC8;  // Windows-1250
    FieldInfo name{"NAME", FieldType::Character, 1, 10, 0, kFieldNullable, 0};
    FieldInfo code{"CODE", FieldType::Character, 11, 6, 0, 0, -1};
    FieldInfo flags{"_NullFlags", FieldType::NullFlags, 17, 1, 0, kFieldSystem, -1};
    l.fields = {name, code, flags};
    l.nullFlagsField = 2;
    l.recordLength = 18;
    return l;
}

std::string Record(char deleted, std::string name, std::string code, char nullFlags) {
    name.resize(10, ' ');
    code.resize(6, ' ');
    return std::string(1, deleted) + name + code + std::string(1, nullFlags);
}

TEST(IndexKeyBuilder, DirectKeysEqualTheEvaluatorsOnEveryRecord) {
    const DbfLayout layout = TestLayout();
    RecordFieldBinder binder(layout, "T");
    const std::vector<std::string> records = {
        Record(' ', "Mleko", "ABC123", 0),
        Record('*',
               "\xE8"
               "aj \x9A"
               "ir",
               "xyz", 0),               // čaj šir, deleted
        Record(' ', "skrito", "q", 1),  // NAME is NULL
        Record(' ', "dolgo ime!", "zzzzzz", 0),
        Record(' ', "kratek", "", 0).substr(0, 8),  // cut short: an error either way
    };
    struct Case {
        const char* key;
        const char* forExpr;
        const char* generalKey;
        const char* generalFor;
        uint32_t keyLength;  // 0: as the expression gives it
        bool nullable;
    };
    const Case cases[] = {
        {"NAME", ".NOT. DELETED()", "NAME+''", "DELETED() = .F.", 0, false},
        {"t->code", "!dele()", "CODE+''", "DELETED() = .F.", 0, false},
        {"CODE", "", "CODE+''", "", 4, false},  // stored key shorter than the field
        {"CODE", "", "CODE+''", "", 9, false},  // and longer
        {"upper( name )", "", "UPPER(NAME)+''", "", 0, false},
        {"UPPE(CODE)", ".NOT.DELETED()", "UPPER(CODE)+''", "!DELETED() .AND. .T.", 3, false},
        {"UPPER(NAME)", "", "UPPER(NAME)+''", "", 0, true},
        {"CODE", "", "CODE+''", "", 0, true},
        // Near misses take the general path and still agree.
        {"NAME", ".NOT. DELETED() .AND. CODE = 'A'", "NAME+''", ".NOT. DELETED() .AND. CODE = 'A'",
         0, false},
        {"UPPER(NAME)+CODE", "", "UPPER(NAME)+CODE+''", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " FOR " + c.forExpr);
        auto direct =
            IndexKeyBuilder::Make(layout, binder, c.key, c.forExpr, c.keyLength, c.nullable);
        ASSERT_TRUE(direct.ok()) << direct.status().ToString();
        auto general = IndexKeyBuilder::Make(layout, binder, c.generalKey, c.generalFor,
                                             direct->keyLength(), c.nullable);
        ASSERT_TRUE(general.ok()) << general.status().ToString();
        for (size_t r = 0; r < records.size(); ++r) {
            SCOPED_TRACE("record " + std::to_string(r + 1));
            std::string want, got;
            bool wantIn = false, gotIn = false;
            Status ws = general->Build(records[r], r + 1, &want, &wantIn);
            Status gs = direct->Build(records[r], r + 1, &got, &gotIn);
            ASSERT_EQ(gs.ok(), ws.ok()) << gs.ToString() << " / " << ws.ToString();
            if (!ws.ok()) continue;
            EXPECT_EQ(got, want);
            EXPECT_EQ(gotIn, wantIn);
            EXPECT_EQ(got.size(), direct->keyLength());
        }
    }
}

}  // namespace
}  // namespace vux::xbase
