// The flow chart of a PR program: the builders of its Graphviz (DOT) document and the
// renderer that turns a document into an SVG file. Static members only, one copy for the
// whole program, used from the user-interface thread one document at a time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

class KvrGraphviz {
public:
    KvrGraphviz() = delete;

    // ---- Rendering (KvrGraphviz_Render.cpp) -------------------------------------------

    // The document and the output file of the last rendering request (UTF-8).
    static std::string DotText;
    static std::filesystem::path OutFileName;

    // The sonames of the three Graphviz libraries, loaded from the system's library path
    // by the renderer for each rendering. Tests replace them.
    static std::string GvcLibrary;      // "libgvc.so.6"
    static std::string CgraphLibrary;   // "libcgraph.so.6"
    static std::string CdtLibrary;      // "libcdt.so.5"
    // The renderer program that makes the Graphviz calls in a process of its own; empty:
    // vadoz_flowchart_render beside the running program.
    static std::filesystem::path RendererProgram;

    // Keeps the request and renders it: RenderImg's result.
    static bool RenderToFile(const std::string& document, const std::filesystem::path& fileName);
    // Lays DotText out with "dot" and writes it as SVG to the file; true when the file
    // was written. Graphviz runs in a child process, so a fault inside it is a failed
    // rendering, never the program's: a renderer that fails, dies or is killed gives false
    // with a trace line saying how it ended. A document Graphviz refuses gives false
    // without one. A failure leaves an existing file as it was.
    static bool RenderImg(const std::filesystem::path& fileName);

    // ---- Flow-chart document (KvrGraphviz_Dot.cpp) -------------------------------------
    //
    // The DOT document of a PR program, written left to right: one HTML-table node per
    // defined path (href "#Pr_n", the homing path "#Home_0"), a grey node for each path
    // referred to but not defined, the trigger cluster (events, capture, compare, E-CAM)
    // and the index-position cluster. Each builder returns its text; the only other effect
    // is on PathRefs. Path numbers outside 0 to 99 never touch PathRefs nor index a list.
    // Floating-point values use the general format with 15 significant digits and the
    // user's decimal separator (IniCfg::Is_Decimal_Comma); integers are plain decimal.

    // Per PR number 0 to 99: an entry above 0 marks a write path that starts the trigger
    // (for E-CAM the value it writes), below 0 a statement that does, 0 none.
    using TriggerList = int32_t[100];

    // Rows marked "detail" (acceleration, deceleration, homing speeds, trigger lists)
    // appear only while this is set.
    static bool DisplayDetail;
    // Reference bookkeeping of one document: -1 before it, +2048 for a path's own node, +1
    // for each edge that refers to it. A counter in 0 to 255 after all path and trigger
    // nodes marks a path referred to but not defined.
    static int32_t PathRefs[100];

    static void SetDisplayDetail(bool detail);
    static void ResetPathRefs();
    // The number with at least two digits (07, 42).
    static std::string PathNoText(int n);

    // PR#0. def: P6.000 (bits 0-7 the path run after homing, bit 28 boot); origin: P6.001;
    // speed texts: the value texts of P5.005 and P5.006; x, y: digits X and Y of P5.004.
    // A homing method x above 10 gives the empty text.
    static std::string HomingNode(uint32_t def, int32_t origin, const std::string& speed1Text,
                                  const std::string& speed2Text, int x, int y);
    // The texts are the page's: "[i] " and the value of table entry i (acc/dec as times).
    // motorType 2 is a linear motor.
    static std::string SpeedNode(int n, uint32_t def, int32_t data, const std::string& delayText,
                                 const std::string& accText, const std::string& decText, int motorType);
    static std::string PositionNode(int n, uint32_t def, int32_t data, const std::string& delayText,
                                    const std::string& speedText, const std::string& accText,
                                    const std::string& decText);
    static std::string PositionNextNode(int n, uint32_t def, int32_t data, const std::string& delayText,
                                        const std::string& speedText, const std::string& accText,
                                        const std::string& decText);
    static std::string JumpNode(int n, uint32_t def, int32_t data, const std::string& delayText);
    // valueText: a constant written to a parameter, as that parameter shows it.
    static std::string WriteNode(int n, uint32_t def, int32_t data, const std::string& valueText,
                                 const std::string& delayText);
    // rangeText: the value text of P2.052 (index positions run 0 to P2.052 - 1).
    static std::string IndexPositionNode(int n, uint32_t def, int32_t data, const std::string& rangeText,
                                         const std::string& delayText, const std::string& speedText,
                                         const std::string& accText, const std::string& decText);
    // exeTime in microseconds (-1 when unknown); targetText: the jump word of the
    // statement's closing condition as hexadecimal digits, empty when it has none.
    // Throws platform::app_error when targetText is not a hexadecimal number.
    static std::string StatementNode(int n, uint32_t def, double exeTime, const std::string& targetText,
                                     int statementNo);
    // Types that the chart does not draw yet: the empty text.
    static std::string LinearNode(int n, uint32_t def, int32_t data);      // type 4
    static std::string FeedRateNode(int n, uint32_t def, int32_t data);    // type 5
    static std::string GCodeNode(int n, uint32_t def, int32_t data);       // type 0xD
    static std::string HelicalNode(int n, uint32_t def, int32_t data);     // type 0xE
    static std::string CircularNode(int n, uint32_t def, int32_t data);    // type 0xF

    // The OnEvents and OffEvents nodes and the edges of the digits of P5.098 and P5.099.
    static std::string EventNodes(uint32_t p5_098, uint32_t p5_099);
    static std::string CaptureNode(const TriggerList& capture);
    static std::string CompareNode(const TriggerList& compare);
    static std::string ECamNode(const TriggerList& ecam);
    // "PR#nn, " for paths 1 to 99 whose entry is above 0 (writePaths) or below 0, with the
    // separator after every second one.
    static std::string PathListText(const TriggerList& list, const std::string& separator, bool writePaths);
    static std::string UndefinedPathNodes();

    // What the flow-chart page reads for one document.
    struct ChartPath {
        uint32_t def = 0;       // definition word: bits 0-3 choose the builder
        int32_t data = 0;       // data word
        std::string delayText, accText, decText, speedText;
        std::string valueText;  // write path: the constant as the target parameter shows it
        double exeTime = -1;    // statement path, microseconds
        std::string targetText; // statement path: the condition's jump word
        int statementNo = -1;   // statement path
    };
    struct ChartInput {
        bool detail = false;
        int pathCount = 0;              // the model's number of PR paths (up to 99)
        ChartPath paths[100]{};  // by path number; entry 0 is not read
        uint32_t homingDef = 0;         // P6.000
        int32_t homingOrigin = 0;       // P6.001
        std::string homingSpeed1Text, homingSpeed2Text; // P5.005, P5.006
        int homingX = 0, homingY = 0;   // P5.004 bits 0-3 and 4-7
        int motorType = 0;
        std::string indexRangeText;     // P2.052
        uint32_t p5_098 = 0, p5_099 = 0;
        TriggerList capture{}, compare{}, ecam{};
        bool indexPosition[100]{};  // the index-position paths
    };
    // The whole document in its order; sets DisplayDetail and resets PathRefs first.
    // Throws platform::app_error when a statement's target text is not hexadecimal.
    static std::string BuildDocument(const ChartInput& input);
};
