# An independent Modbus/TCP drive for the tuning core's peer test:
#   peer_tuning_server.py <port>
# Unit 1 holds the registers of parameter groups 0 to 3 (group * 256 + index * 2, two
# registers per parameter, low word first). Parameter g.i starts as g * 1000 + i. A write
# of a monitor item code to P0.045 puts that item's value into P0.044: item -161 gives
# 1234, -162 gives -77, 13 gives 95, -163 gives 40 and any other item 0.
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartTcpServer

MONITOR = {-161: 1234, -162: -77, 13: 95, -163: 40}
SEL = 45 * 2    # P0.045
VALUE = 44 * 2  # P0.044


def words(v):
    v &= 0xFFFFFFFF
    return [v & 0xFFFF, v >> 16]


class Drive_Block(ModbusSequentialDataBlock):
    def setValues(self, address, values):
        super().setValues(address, values)
        if address <= SEL + 1 and address + len(values) > SEL + 1:
            lo, hi = super().getValues(SEL, 2)
            code = lo | hi << 16
            if code >= 0x80000000:
                code -= 0x100000000
            super().setValues(VALUE, words(MONITOR.get(code, 0)))


def main():
    port = int(sys.argv[1])
    regs = [0] * 0x400
    for g in range(4):
        for i in range(128):
            lo, hi = words(g * 1000 + i)
            regs[g * 256 + 2 * i] = lo
            regs[g * 256 + 2 * i + 1] = hi
    store = ModbusSlaveContext(hr=Drive_Block(0, regs), zero_mode=True)
    context = ModbusServerContext(slaves={1: store}, single=False)
    StartTcpServer(context=context, address=("127.0.0.1", port))


if __name__ == "__main__":
    main()
