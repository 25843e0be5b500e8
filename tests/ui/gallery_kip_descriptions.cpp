// The descriptions of the parameters the Kip's windows read and write on the drive: the
// Kip's windows opened as the gallery's walk opens them (every node of its tree, on the
// simulated Kip with its modules on Modbus/TCP), then the E-CAM window's table downloaded
// step by step as a person downloads it; every parameter of a drive unit that a request of
// theirs read or wrote (each one of a block) is described in the family's field language
// file, with its own words, never "Reserved".
#include "Gallery_Fixture.h"

namespace {

// The walk's pictures and verdicts go with the gallery's; this test reads what the drive
// saw.
class KipWalkDescriptions : public Gallery {};

// Parameters the drive does not use that a window reads only inside a block and drops: the
// gain windows read P2.000 to P2.006 whole for the even ones (P2.003 has a use and its
// description).
bool Read_Only_To_Be_Dropped(int group, int index)
{
    return group == 2 && (index == 1 || index == 5);
}

} // namespace

TEST_F(KipWalkDescriptions, EveryParameterTheKipWindowsReadOrWriteHasItsOwnDescription)
{
    Device* dev = Kip_On_Line();
    ASSERT_NE(dev, nullptr);
    const size_t from = kip_.requests().size();
    walk_tree(dev, "Kip");
    // The E-CAM window once more, its table made from a profile and downloaded in its three
    // steps, as a person downloads it. The boxes of these steps are the walk's no more: they
    // are pictured and judged without failing here.
    judge_only_ = true;
    const std::vector<QString> ecam_node = node_path(dev, "E-CAM");
    ASSERT_FALSE(ecam_node.empty());
    ASSERT_TRUE(click_path(ecam_node));
    TECAM_F* ecam = nullptr;
    ASSERT_TRUE(as_user::wait_until([&] { return (ecam = TECAM_F::Of_Device(dev)) && ecam->isVisible(); }));
    ASSERT_TRUE(as_user::choose(ecam->cbCreateTable, "Profile1"));
    // Step 2 draws the table and downloads it, step 3 the cam's parameters, step 4 how it
    // engages; "Next" leads from one to the next.
    for (QPushButton* button : {ecam->bbNext, ecam->bbDraw, ecam->bbDownloadStep1, ecam->bbNext, ecam->bbDownloadStep2,
                                ecam->bbNext, ecam->bbDownloadStep3}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(ui_test::click_in_view(button));   // each download ends before the click returns
    }

    struct Seen {
        int station, group, index;
        bool written;
        auto operator<=>(const Seen&) const = default;
    };
    std::set<Seen> seen;
    const std::vector<sim::Logged_Request> log = kip_.requests();
    for (size_t k = from; k < log.size(); ++k) {
        const sim::Logged_Request& r = log[k];
        if (r.pdu.size() < 4 || (r.function != 0x03 && r.function != 0x06 && r.function != 0x10)) continue;
        const int start = r.pdu[2] << 8 | r.pdu[3];
        const int words = r.function == 0x06 || r.pdu.size() < 6 ? 1 : r.pdu[4] << 8 | r.pdu[5];
        // A parameter group.index sits at register group * 256 + index * 2, two words each.
        for (int w = 0; w < words; w += 2)
            seen.insert({r.pdu[0], (start + w) >> 8, ((start + w) & 0xFF) / 2, r.function != 0x03});
    }
    CParaM_Worker* ds = dev->Get_ParaM_Worker();
    ASSERT_NE(ds, nullptr);
    int described = 0;
    for (const Seen& s : seen) {
        // Station 0 is the drive's first axis to the link; registers outside a unit's
        // parameter groups (the command registers) are no parameters.
        const int station = s.station == 0 ? 1 : s.station;
        const CParaM_MUnit* unit = ds->Get_MUnit_By_StationID(station);
        if (!unit || !unit->Get_Para_By_GPID(s.group, s.index)) continue;
        if (!s.written && Read_Only_To_Be_Dropped(s.group, s.index)) continue;
        const std::string id = dev->Get_Para_ID_Text(station, s.group, s.index);
        const QString desc = QString::fromStdString(dev->PARA_Get_Desc_Text(station, s.group, s.index)).trimmed();
        EXPECT_FALSE(desc.isEmpty() || desc.startsWith("Reserved"))
            << id << (s.written ? " written" : " read") << " by a Kip window is described '" << desc.toStdString() << "'";
        ++described;
    }
    // The walk reads the gains, the filters, the inputs and outputs and the monitor; the
    // download writes the cam's parameters.
    EXPECT_GE(described, 60);
    for (const int index : {81, 82, 85, 86, 87, 88, 90, 91})
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.group == 5 && s.index == index; }))
            << "P5.0" << index << " reached the drive";
}
