# An independent Modbus RTU server holding a drive's registers for the window tests:
#   pymodbus_rtu_regs.py <port path> [--drive=W0,W1,W2] [unit id ...]
# Unit 1, or each unit id given with a datastore of its own: 2048 holding registers from
# address 0, all 0. With --drive it also answers the two requests of the drives' own
# that plain pymodbus refuses, as a drive does before a download: the identity request
# (function 0x67, start 0x0012, three words) with those three words, and a parameter's
# configuration record (function 0xF0, sixteen words) with an empty record; and its
# registers cover the whole address space (the motor group that a drive's identity read
# also takes lies at 0xFD00).
# Prints "ready" once it holds the port: opening the port drops whatever waits in it, so
# a request sent before that line would never be answered.
import asyncio
import struct
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.pdu import ModbusExceptions, ModbusRequest, ModbusResponse
from pymodbus.server import StartAsyncSerialServer
from pymodbus.transaction import ModbusRtuFramer

IDENTITY_FUNCTION = 0x67
IDENTITY_START = 0x0012
IDENTITY_WORDS = 3


class Identity_Response(ModbusResponse):
    function_code = IDENTITY_FUNCTION

    def __init__(self, words=(0, 0, 0), **kwargs):
        super().__init__(**kwargs)
        self.words = list(words)

    def encode(self):
        return struct.pack(">B3H", 2 * IDENTITY_WORDS, *self.words)

    def decode(self, data):
        self.words = list(struct.unpack(">3H", data[1:7]))


class Identity_Request(ModbusRequest):
    function_code = IDENTITY_FUNCTION
    _rtu_frame_size = 8   # unit, function, start (2), count (2), CRC (2)
    words = (0, 0, 0)     # set from the command line

    def __init__(self, address=0, count=0, **kwargs):
        super().__init__(**kwargs)
        self.address = address
        self.count = count

    def encode(self):
        return struct.pack(">HH", self.address, self.count)

    def decode(self, data):
        self.address, self.count = struct.unpack(">HH", data[:4])

    def execute(self, context):
        if self.address != IDENTITY_START or self.count != IDENTITY_WORDS:
            return self.doException(ModbusExceptions.IllegalAddress)
        return Identity_Response(self.words)

    def get_response_pdu_size(self):
        return 2 + 2 * IDENTITY_WORDS


CONFIG_FUNCTION = 0xF0
CONFIG_WORDS = 16


class Config_Response(ModbusResponse):
    function_code = CONFIG_FUNCTION

    def __init__(self, words=(0,) * CONFIG_WORDS, **kwargs):
        super().__init__(**kwargs)
        self.words = list(words)

    def encode(self):
        return struct.pack(">B%dH" % CONFIG_WORDS, 2 * CONFIG_WORDS, *self.words)

    def decode(self, data):
        self.words = list(struct.unpack(">%dH" % CONFIG_WORDS, data[1:1 + 2 * CONFIG_WORDS]))


class Config_Request(ModbusRequest):
    function_code = CONFIG_FUNCTION
    _rtu_frame_size = 8   # unit, function, parameter (2), count (2), CRC (2)

    def __init__(self, address=0, count=0, **kwargs):
        super().__init__(**kwargs)
        self.address = address
        self.count = count

    def encode(self):
        return struct.pack(">HH", self.address, self.count)

    def decode(self, data):
        self.address, self.count = struct.unpack(">HH", data[:4])

    def execute(self, context):
        if self.count != CONFIG_WORDS:
            return self.doException(ModbusExceptions.IllegalValue)
        return Config_Response()

    def get_response_pdu_size(self):
        return 2 + 2 * CONFIG_WORDS


async def serve(path, units, identity):
    registers = 2048 if identity is None else 0x10000
    stores = {unit: ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, [0] * registers), zero_mode=True)
              for unit in units}
    context = ModbusServerContext(slaves=stores, single=False)
    server = await StartAsyncSerialServer(context=context, framer=ModbusRtuFramer, port=path, baudrate=115200,
                                          timeout=0.005, defer_start=True)
    if identity is not None:
        Identity_Request.words = identity
        server.decoder.register(Identity_Request)
        server.decoder.register(Config_Request)
    await server.start()
    if server.transport is None:
        sys.exit("cannot open " + path)
    print("ready", flush=True)
    await server.serve_forever()


def main():
    identity = None
    units = []
    for arg in sys.argv[2:]:
        if arg.startswith("--drive="):
            identity = tuple(int(w, 0) & 0xFFFF for w in arg.split("=", 1)[1].split(","))
            if len(identity) != IDENTITY_WORDS:
                sys.exit("--drive takes three identity words")
        else:
            units.append(int(arg))
    asyncio.run(serve(sys.argv[1], units or [1], identity))


if __name__ == "__main__":
    main()
