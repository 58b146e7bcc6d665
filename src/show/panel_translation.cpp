// The names of a kind's shared tables (choice lists, property rows, curves)
// in the user's language. The count checks are consistency reports of the
// program's own tables: each is shown once and never stops the panel.
#include "show/layer.h"

#include "locale/zlocale.h"
#include "show/show_hooks.h"

#include <string>

namespace {

constexpr int kPhysicsList = 2;

void ReportError(const ZString& text) { ShowAppHooks().ShowMessage(text, kMessageError); }

ZString Number(int n) { return ZString::FromUtf8(std::to_string(n)); }

}  // namespace

void ZLayer::Translate(const ZLocaleList& choices1, const ZLocaleList& choices2, const ZLocaleList& choices3,
                       const ZLocaleList& properties)
{
    const ZLocaleList* lists[3] = {&choices1, &choices2, &choices3};
    for (int l = 0; l < 3; ++l)
        if (lists[l]->CountTexts() != m_choiceCount[l])
            ReportError(ZString(u"ZLayer::Translate error ") + Number(l + 1));
    if (properties.CountTexts() != m_propertyCount)
        ReportError(ZString(u"ZLayer::Translate error 4: ") + Number(properties.CountTexts()) + u"," +
                    Number(m_propertyCount));
    const ZLocaleList* physics = g_pLocale != nullptr ? &g_pLocale->GetList(kPhysicsList) : nullptr;
    if (physics != nullptr && physics->CountTexts() != gCurveChoiceCount)
        ReportError(u"ZLayer::Translate error 5");

    // The tables are the program's own writable arrays; layers only see them as const.
    for (int l = 0; l < 3; ++l)
    {
        ZChoiceEntry* entries = const_cast<ZChoiceEntry*>(m_choiceList[l]);
        for (int e = 0; e < m_choiceCount[l]; ++e)
        {
            if (entries[e].index != e)
                ReportError(ZString(u"ZLayer::Translate error ") + Number(6 + l));
            entries[e].name = lists[l]->GetText(e);
        }
    }
    ZPropertyDescription* rows = const_cast<ZPropertyDescription*>(m_properties);
    for (int k = 0; k < m_propertyCount; ++k)
    {
        if (rows[k].index != k)
            ReportError(u"ZLayer::Translate error 9");
        rows[k].name = properties.GetText(k);
    }
    if (physics == nullptr)
        return;
    for (int c = 0; c < gCurveChoiceCount; ++c)
    {
        if (gCurveChoices[c].index != c)
            ReportError(u"ZLayer::Translate error 10");
        gCurveChoices[c].name = physics->GetText(c);
    }
}

void ZLayer::TranslateFromLocale(int list1, int list2, int list3, int properties)
{
    if (g_pLocale == nullptr)
        return;
    Translate(g_pLocale->GetList(list1), g_pLocale->GetList(list2), g_pLocale->GetList(list3),
              g_pLocale->GetList(properties));
}
