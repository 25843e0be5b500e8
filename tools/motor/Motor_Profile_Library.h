// The motor libraries: XML files of one motor model each under "Data/MotorProfile/Rotate"
// and "Data/MotorProfile/Linear" of the program folder, one sub-folder per series. The
// provider reads both once when it is made; the manager looks series up by name for the
// motor setting wizard. The program only reads these files.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// One quantity of a motor model.
struct MP_PARA_ITEM {
    bool bValid = false;     // the file gave a usable number
    double dValue = 0.0;
    int32_t nUnit = -1;      // the "Unit" attribute; 0 without one; -1 missing or not read

    // Trims the text; an empty one leaves the item without a value (true); otherwise the
    // number (MyStrToFloat) with the item present, or no value and false. The unit stays.
    bool Set_Text(const std::string& text);
    // The value in general format (up to 15 significant digits, the user's decimal
    // separator); empty without a value.
    std::string Get_Text() const;
};

// The common root of both profile kinds, so that lists of either can be told apart.
class MotorProfile_Base {
public:
    virtual ~MotorProfile_Base() = default;
};

class RotateMotorProfile : public MotorProfile_Base {
public:
    std::string ModelName;
    MP_PARA_ITEM ContinuousCurrent, PeakCurrent, RatedRPM, MaxRPM, TorqueConstant, RotorInertia, ThermalResistance,
        PitchHole, LLResistance, LLInductance;
    void Set_Model_Name(const std::string& name) { ModelName = name; }
};

class LinearMotorProfile : public MotorProfile_Base {
public:
    std::string ModelName;
    MP_PARA_ITEM ContinuousCurrent, PeakCurrent, MaxSpeed, PitchHole, ForceConstant, ThermalResistance, LLResistance,
        LLInductance;
    void Set_Model_Name(const std::string& name) { ModelName = name; }
};

// One series: the sub-folder's name and its models in the order their files were listed.
template <class Profile>
struct Motor_Series {
    std::string Name;
    std::vector<std::unique_ptr<Profile>> Profiles;
};
template <class Profile>
using Motor_Series_List = std::vector<Motor_Series<Profile>>;
using Rotate_Series_List = Motor_Series_List<RotateMotorProfile>;
using Linear_Series_List = Motor_Series_List<LinearMotorProfile>;
using Rotate_Profile_List = std::vector<std::unique_ptr<RotateMotorProfile>>;
using Linear_Profile_List = std::vector<std::unique_ptr<LinearMotorProfile>>;

class IMotorProfileProvider {
public:
    virtual ~IMotorProfileProvider() = default;
    virtual Rotate_Series_List* Get_Rotate_Series_List() = 0;
    virtual Linear_Series_List* Get_Linear_Series_List() = 0;
    virtual void Free_Rotate_Series_List(Rotate_Series_List* list) = 0;
    virtual void Free_Linear_Series_List(Linear_Series_List* list) = 0;
    // A new profile of the file, or null for a file that is missing, not XML, without the
    // root or the motor kind's element, or without "ModelName".
    virtual std::unique_ptr<RotateMotorProfile> Load_Rotate_Profile(const std::filesystem::path& file) = 0;
    virtual std::unique_ptr<LinearMotorProfile> Load_Linear_Profile(const std::filesystem::path& file) = 0;
};

class MotorProfileProviderFromXML : public IMotorProfileProvider {
public:
    // Reads the rotary library, then the linear one, from the program folder.
    MotorProfileProviderFromXML();
    ~MotorProfileProviderFromXML() override;
    MotorProfileProviderFromXML(const MotorProfileProviderFromXML&) = delete;
    MotorProfileProviderFromXML& operator=(const MotorProfileProviderFromXML&) = delete;

    Rotate_Series_List* Get_Rotate_Series_List() override { return &RotateSeries; }
    Linear_Series_List* Get_Linear_Series_List() override { return &LinearSeries; }
    void Free_Rotate_Series_List(Rotate_Series_List* list) override;
    void Free_Linear_Series_List(Linear_Series_List* list) override;
    std::unique_ptr<RotateMotorProfile> Load_Rotate_Profile(const std::filesystem::path& file) override;
    std::unique_ptr<LinearMotorProfile> Load_Linear_Profile(const std::filesystem::path& file) override;

    void Load_Rotate_Library();
    void Load_Linear_Library();

private:
    Rotate_Series_List RotateSeries;
    Linear_Series_List LinearSeries;
};

// The lookup the wizard uses; it holds the provider's own lists and must not outlive it.
class MotorProfileManager {
public:
    explicit MotorProfileManager(IMotorProfileProvider* provider);
    Rotate_Series_List* Get_Rotate_Series_List() const { return pRotate; }
    Linear_Series_List* Get_Linear_Series_List() const { return pLinear; }
    // The models of the first series of that name (letter case ignored), or null.
    Rotate_Profile_List* Find_Rotate_Series(const std::string& name) const;
    Linear_Profile_List* Find_Linear_Series(const std::string& name) const;

private:
    Rotate_Series_List* pRotate;
    Linear_Series_List* pLinear;
    [[maybe_unused]] IMotorProfileProvider* pProvider;   // not owned
};

// Reads one motor library file's bytes as the provider does (for the fuzz target): the
// profile, or null with the reason in `error` (empty for a file that is only skipped).
std::unique_ptr<RotateMotorProfile> Parse_Rotate_Profile(const std::string& bytes, std::string& error);
std::unique_ptr<LinearMotorProfile> Parse_Linear_Profile(const std::string& bytes, std::string& error);
