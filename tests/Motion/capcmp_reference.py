# Capture/compare files (".cac") read and written by Python's configparser from the file's
# documented layout, for the peer tests of the worker's reader and writer.
#   read FILE              every section and key in file order ("S\tname", "K\tkey\tvalue")
#   write1002 FILE AXES    a 0x1002 file of AXES axes with known settings and values
#   write1001 FILE         a 0x1001 file
import configparser
import sys

KEYS = ['P5-36', 'P5-37', 'P5-38', 'P5-39', 'P5-76', 'P5-56', 'P5-57', 'P5-58', 'P5-59', 'ExistCAP2',
        'P5-107', 'P5-108', 'P5-109', 'P5-110', 'P5-111', 'P5-10', 'P5-11', 'P5-12', 'P5-13', 'P5-81', 'P5-82']


def new():
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    return cp


def read(path):
    cp = new()
    with open(path, encoding='utf-8', newline='') as f:
        cp.read_file(f)
    for s in cp.sections():
        print('S\t' + s)
        for k, v in cp.items(s, raw=True):
            print('K\t' + k + '\t' + v)


def write1002(path, axes):
    cp = new()
    cp['Header'] = {'FileCode': '26928', 'FileVer': '4098', 'DEV1': str(0x30004), 'DEV2': '2', 'AryInf': '1',
                    'AxisNo': str(axes), 'SoftVer': 'Version :V1.0'}
    for n in range(axes):
        cp['PARA_AXIS%d' % n] = {k: '1' if k == 'ExistCAP2' else str(1000 * n + i) for i, k in enumerate(KEYS)}
        cp['PARA_AXIS%d' % n]['P5-10'] = '30'
        caps = [n * 10 + i - 7 for i in range(3 + n)]
        cp['CAPVALS_AXIS%d' % n] = dict([('nCapDataArraySize', str(len(caps)))] +
                                        [(str(i), str(v)) for i, v in enumerate(caps)])
        cmps = [-(n * 100 + i) for i in range(2 + 2 * n)]
        cp['CMPVALS_AXIS%d' % n] = dict([('nCmpDataArraySize', str(len(cmps)))] +
                                        [(str(i), str(v)) for i, v in enumerate(cmps)])
    cp['ARYVALS'] = dict([('nMain_DataArray_Size', '30')] + [(str(i), str(i * i - 2147483000)) for i in range(30)])
    with open(path, 'w', encoding='utf-8') as f:
        cp.write(f)


def write1001(path):
    cp = new()
    cp['Header'] = {'FileCode': '26928', 'FileVer': '4097'}
    cp['PARA'] = {'P5-36': '4', 'P5-37': '1', 'P5-38': '2', 'P5-39': '8193', 'P5-76': '7', 'P5-56': '20',
                  'P5-57': '3', 'P5-58': '3', 'P5-59': '6553617', 'P5-10': '12', 'P5-11': '0', 'P5-12': '0',
                  'P5-13': '0', 'P5-81': '100', 'P5-82': '5', 'nCapDataArraySize': '2', 'nCmpDataArraySize': '3',
                  'nNowArySize': '12'}
    cp['CAPVALS'] = {'0': '11', '1': '-12'}
    cp['CMPVALS'] = {'0': '21', '1': '22', '2': '-23'}
    cp['ARYVALS'] = {str(i): str(100 - i) for i in range(12)}
    with open(path, 'w', encoding='utf-8') as f:
        cp.write(f)


if __name__ == '__main__':
    cmd = sys.argv[1]
    if cmd == 'read':
        read(sys.argv[2])
    elif cmd == 'write1002':
        write1002(sys.argv[2], int(sys.argv[3]))
    elif cmd == 'write1001':
        write1001(sys.argv[2])
    else:
        sys.exit('unknown command ' + cmd)
