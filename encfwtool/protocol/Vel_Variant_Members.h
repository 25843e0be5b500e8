// The members of the two Vel-protocol variant classes, which are one behaviour under two
// names. Included inside each class body (not a header of its own); the bodies are in
// Vel_Variant_Body.h.
//
// Against the ordinary Vel-protocol class: no boot-loader page transfer; station 255
// after Connect_Drive, and a station read that must echo it; the encoder value and
// temperature come from the drive's monitor; memory write is confirmed by the encoder's
// answer; shorter pauses and half the idle budget; paged memory writes and reads.
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    VEL_VARIANT();
    explicit VEL_VARIANT(const encfw::Encoder_Codes& codes);
    ~VEL_VARIANT() override;

    // The class's own operations, in this order after the destructor.
    // The position read of Read_Position_And_Turn: first P0-51, then P0-52.
    virtual int Read_Turn_And_Position(int32_t* first, int32_t* second, uint16_t* status);
    virtual int Query_Encoder_Counter_0(int32_t* value);
    virtual int Query_Encoder_Counter_1(int32_t* value);
    // Command 0x60: (0xFE2C & 0xFF) * 256 + 0xFE2E; always 1.
    virtual int Read_Encoder_Revision(int32_t* value);
    // values: 128 words of memory 0x2200 to 0x227F.
    virtual int Read_Encoder_Block_2200(int32_t* values);
    // Enables memory write and writes the type's configuration word to encoder word 113
    // (nothing for a type not in the table; still 1).
    virtual int Configure_Encoder_Type(int type);
    virtual int Is_Supported();

    void Set_Codes(const encfw::Encoder_Codes& codes) { codes_ = codes; }
    // The master in use (tests look at its port).
    Vadoz_Modbus& Master() { return *master_; }

    int Select_Transport(int kind) override;
    int Connect_Drive(int port, int mode, int baud, int wrapped) override;
    int Disconnect_Drive() override;
    int Read_Drive_Registers(int start, int count, int32_t* values) override;
    int Send_Special_Command() override;
    int Read_Station_Address(uint16_t* station) override;
    int Set_Station_Address(uint16_t station) override;
    int Read_Monitor_Byte(uint8_t* value) override;
    int Read_Monitor_Word(uint16_t* value) override;
    int Read_Drive_Version(uint16_t* version) override;
    int Read_Monitor_Tenths(int32_t* value) override;
    int Set_Drive_Scope(int32_t a, int32_t b) override;
    int Start_Drive_Scope(int32_t value) override;
    int Write_DI_State(int32_t value) override;
    int Write_DO_State(int32_t value) override;
    int Read_DO_Status(uint16_t* status) override;
    int Write_DI_Source(int32_t value) override;
    int Reset_Absolute_Position() override;
    void Convert_To_Multibyte(const std::wstring& text, char* buffer) override;
    int Read_Alarm_Code(uint16_t* alarm) override;
    int Clear_Alarm() override;
    int Read_Encoder_Value(int32_t* value) override;
    int Read_Encoder_Temperature(int32_t* value) override;
    int Set_Encoder_Setting_02() override;
    int Read_Monitor_Dword(int32_t* value) override;
    int Write_Drive_Register(int reg, int value) override;
    int Write_Tunnel_Block(int reg, int data, int index, int command) override;
    int Write_Station_Register32(uint8_t station, int reg, int32_t value) override;
    int Read_Drive_Registers_2(int start, int count, int32_t* values) override;
    int Stop_Drive_Scope() override;
    int Read_Tunnel_Generation(int32_t* raw, int32_t* generation) override;
    int Enable_Memory_Write() override;
    int Disable_Memory_Write() override;
    int Read_Barcode_B(std::wstring* text) override;
    int Write_Barcode_B(std::wstring text) override;
    int Write_Encoder_Table(const uint16_t* words) override;
    int Read_Barcode_A(std::wstring* text) override;
    int Write_Barcode_A(std::wstring text) override;
    int Read_Encoder_Word(int address, uint16_t* value) override;
    int Write_Encoder_Word(int address, int value) override;
    int Read_Index255(uint16_t* value) override;
    int Set_Encoder_Setting_FE(int value) override;
    int Read_Encoder_Memory_8(int32_t* values, int firstAddress) override;
    int Reset_Encoder_Counter_1() override;
    int Read_Encoder_Memory_8_Short(int32_t* values, int firstAddress) override;
    int Calibrate_Temperature(uint8_t* step) override;
    int Wait_Tunnel_Idle() override;
    int Wait_Encoder_Ready(int budgetMs) override;
    int Read_Encoder_Counter_2(int32_t* value) override;
    int Read_Encoder_Counter_3(int32_t* value) override;
    int Read_Encoder_Position(int32_t* value) override;
    int Read_Encoder_Position_B(int32_t* value) override;
    int Read_Encoder_Positions(int32_t* valueA, int32_t* valueB) override;
    int Set_Encoder_Setting_FA(int value) override;
    int Accept_81(int a) override;
    int Clear_Table() override;
    int Set_Encoder_Setting_FE_Zero() override;
    int Write_Pages(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage) override;
    int Read_Pages(uint16_t* words, int wordsPerPage, int firstPage, int lastPage) override;
    int Read_Encoder_Id(int32_t* value) override;
    int Reset_Encoder_Counter_2() override;
    int Read_Encoder_Memory_2280(int32_t* values) override;
    int Read_Encoder_Memory_044C(int32_t* value) override;
    int Read_Temperature_Correction(int32_t* value) override;
    int Reset_Temperature_Correction() override;
    int Write_Encoder_Dword(int32_t value) override;
    int Write_Encoder_Word_112(int value) override;
    int Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count) override;

private:
    encfw::vel::Link link() { return {*this, *master_, codes_}; }

    std::shared_ptr<Vadoz_Modbus> master_;
    encfw::Encoder_Codes codes_;
